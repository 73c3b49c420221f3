#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Render.h"
#include "platform/render/StaticBatcher.h"

namespace {

using namespace platform;

class StaticBatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }

    GameObject* Box(const char* name, Vector3 at, Color c, std::shared_ptr<Material> shared = nullptr) {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(at);
        g->AddComponent<MeshFilter>(Mesh::Box({1, 1, 1}));
        g->AddComponent<MeshRenderer>()->setSharedMaterial(shared ? shared : std::make_shared<Material>(name, c));
        return g;
    }

    // One frame as the renderer sees it; the number of renderers drawn as part of a batch.
    int Frame() {
        items = RenderScene::Renderers();
        batcher.Update(items, merged);
        int n = 0;
        for (bool m : merged) n += m;
        return n;
    }
    bool Merged(GameObject* g) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].renderer->gameObject() == g) return merged[i];
        return false;
    }

    StaticBatcher batcher;
    std::vector<RenderScene::Item> items;
    std::vector<bool> merged;
};

TEST_F(StaticBatcherTest, StillBoxesMergeIntoOneMeshWithTheirColoursAndPlaces) {
    Box("Red", {6, 0.5f, 0}, Color(1, 0, 0));
    Box("Blue", {2, 0.5f, 0}, Color(0, 0, 1));
    for (int i = 1; i <= StaticBatcher::kSettleFrames; ++i) ASSERT_EQ(Frame(), 0) << "frame " << i;
    EXPECT_EQ(Frame(), 2);

    const auto batches = batcher.batches();
    ASSERT_EQ(batches.size(), 1u) << "same look, same square: one mesh";
    const Mesh& m = *batches[0]->mesh;
    EXPECT_EQ(m.vertexCount(), 48);
    EXPECT_EQ(m.triangles().size(), 72u);
    // Placed in the world, each box keeping its colour in the vertices; the material is left white.
    EXPECT_NEAR(m.bounds().min().x, 1.5f, 1e-4f);
    EXPECT_NEAR(m.bounds().max().x, 6.5f, 1e-4f);
    EXPECT_EQ(batches[0]->material->color(), Color::white());
    int red = 0, blue = 0;
    for (std::size_t i = 0; i < m.colors().size(); ++i) {
        const bool right = m.vertices()[i].x > 4;
        red += right && m.colors()[i] == Color(1, 0, 0);
        blue += !right && m.colors()[i] == Color(0, 0, 1);
    }
    EXPECT_EQ(red, 24);
    EXPECT_EQ(blue, 24);
}

TEST_F(StaticBatcherTest, WhatMovesChangesOrGoesIsDrawnOnItsOwn) {
    auto lamp = std::make_shared<Material>("Lamp", Color(1, 1, 0));
    GameObject* moving = Box("Car", {0, 0.5f, 0}, Color(1, 0, 0));
    GameObject* moved = Box("Bin", {3, 0.5f, 0}, Color(0, 1, 0));
    GameObject* switched = Box("Signal", {6, 0.5f, 0}, Color(), lamp);
    GameObject* gone = Box("Crate", {9, 0.5f, 0}, Color(0, 0, 1));
    GameObject* kept = Box("House", {12, 0.5f, 0}, Color(1, 1, 1));
    for (int i = 0; i < 3 * StaticBatcher::kSettleFrames; ++i) {
        // Drives all the time: never joins.
        moving->transform().setPosition({0, 0.5f, 0.1f * static_cast<float>(i)});
        Frame();
    }
    EXPECT_FALSE(Merged(moving));
    EXPECT_TRUE(Merged(moved) && Merged(switched) && Merged(gone) && Merged(kept));
    const std::uint64_t before = batcher.generation();

    moved->transform().setPosition({3, 0.5f, 1});
    lamp->setEmissionColor(Color(1, 1, 0));
    Destroy(gone);
    Engine::Tick(0.02f);  // the destroy happens at the end of the frame
    for (int i = 0; i < 2 * StaticBatcher::kSettleFrames; ++i) Frame();
    EXPECT_FALSE(Merged(moved)) << "moved after joining: stays out";
    EXPECT_FALSE(Merged(switched)) << "changed after joining: stays out";
    EXPECT_TRUE(Merged(kept));
    EXPECT_GT(batcher.generation(), before);
    int vertices = 0;
    for (const auto* b : batcher.batches()) vertices += b->mesh->vertexCount();
    EXPECT_EQ(vertices, 24) << "only the house is left in the merged city";
}

}  // namespace
