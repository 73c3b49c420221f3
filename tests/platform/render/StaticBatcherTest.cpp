#include <gtest/gtest.h>

#include <cmath>
#include <set>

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
        g->AddComponent<MeshRenderer>()->setSharedMaterial(shared ? shared
                                                                  : std::make_shared<Material>(name, c));
        return g;
    }

    GameObject* Slab(const char* name, Vector3 at, Vector3 size, std::shared_ptr<Material> look) {
        GameObject* g = GameObject::Create(name);
        g->transform().setPosition(at);
        g->AddComponent<MeshFilter>(Mesh::Box(size));
        g->AddComponent<MeshRenderer>()->setSharedMaterial(std::move(look));
        return g;
    }
    void Settle() {
        for (int i = 0; i <= StaticBatcher::kSettleFrames; ++i) Frame();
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

TEST_F(StaticBatcherTest, ASettlingCityJoinsASquareAtATimeWithNothingLeftUndrawn) {
    // Four squares of three boxes (24 vertices each); a frame merges about one square.
    for (int square = 0; square < 4; ++square)
        for (int k = 0; k < 3; ++k)
            Box("Bin",
                {static_cast<float>(square) * batcher.cellSize + 2.0f * static_cast<float>(k) + 1.0f, 0.5f,
                 1.0f},
                Color(1, 1, 1));
    batcher.mergeVerticesPerFrame = 60;
    for (int i = 0; i < StaticBatcher::kSettleFrames; ++i) ASSERT_EQ(Frame(), 0);
    std::vector<int> mergedByFrame;
    for (int i = 0; i < 5; ++i) {
        mergedByFrame.push_back(Frame());
        // Whatever is not merged yet is still drawn on its own; every batch holds whole squares' worth.
        int inBatches = 0;
        for (const auto* b : batcher.batches()) inBatches += b->mesh->vertexCount() / 24;
        EXPECT_EQ(inBatches, mergedByFrame.back());
    }
    EXPECT_EQ(mergedByFrame, (std::vector<int>{3, 6, 9, 12, 12}));
}

TEST_F(StaticBatcherTest, AStaticCityIsMergedFromItsFirstFrameAndWhatChangesAtOnceWaitsLikeTheRest) {
    GameObject* city = GameObject::Create("City");
    city->setStatic(true);
    GameObject* house = Box("House", {1, 0.5f, 1}, Color(1, 1, 1));
    GameObject* far = Box("Far house", {3 * batcher.cellSize, 0.5f, 1}, Color(1, 1, 1));
    GameObject* water = Box("Water", {5, 0.5f, 1}, Color(0, 0, 1));
    for (GameObject* g : {house, far, water}) g->transform().SetParent(&city->transform());
    GameObject* car = Box("Car", {9, 0.5f, 1}, Color(1, 0, 0));
    batcher.mergeVerticesPerFrame = 1;  // the settling budget does not hold a static city back

    EXPECT_EQ(Frame(), 3);
    EXPECT_TRUE(Merged(house) && Merged(far) && Merged(water));
    EXPECT_FALSE(Merged(car)) << "not static: waits to be seen keeping still";

    // The water's look is set up by its first update: it leaves and waits like anything else.
    water->GetComponent<MeshRenderer>()->setSharedMaterial(std::make_shared<Material>("Flowing", Color(0, 0, 1)));
    EXPECT_EQ(Frame(), 2);
    EXPECT_FALSE(Merged(water));
    Settle();
    EXPECT_TRUE(Merged(water) && Merged(car) && Merged(house));

    // A static thing moved later stays out for good.
    house->transform().setPosition({1, 0.5f, 2});
    Settle();
    EXPECT_FALSE(Merged(house));
    EXPECT_TRUE(Merged(far) && Merged(water));
}

TEST_F(StaticBatcherTest, AMemberWiderThanASquareIsCutUpByTheSquaresItsTrianglesLieIn) {
    auto paint = std::make_shared<Material>("Paint", Color(1, 1, 1));
    // A lane line 200 m long over four squares, and a post in the first square with the same look.
    Slab("Line", {100, 0, 10}, {200, 0.01f, 0.15f}, paint);
    Slab("Post", {10, 1, 20}, {1, 2, 1}, paint);
    Settle();
    const auto batches = batcher.batches();
    ASSERT_GT(batches.size(), 1u);
    std::size_t triangles = 0;
    std::set<int> squares;
    for (const auto* b : batches) {
        const Mesh& m = *b->mesh;
        triangles += m.triangles().size() / 3;
        // Every triangle of a batch lies (by its middle) in the same square, one square a batch.
        std::set<int> here;
        for (std::size_t i = 0; i < m.triangles().size(); i += 3) {
            float x = 0;
            for (int k = 0; k < 3; ++k)
                x += m.vertices()[static_cast<std::size_t>(m.triangles()[i + k])].x / 3;
            here.insert(static_cast<int>(std::floor(x / batcher.cellSize)));
        }
        EXPECT_EQ(here.size(), 1u);
        squares.insert(here.begin(), here.end());
    }
    EXPECT_EQ(squares.size(), batches.size());
    EXPECT_EQ(triangles, 24u) << "no triangle lost or doubled";
}

TEST_F(StaticBatcherTest, FarViewsLeaveOutOnlyTheTrianglesTooNarrowToShow) {
    auto facade = std::make_shared<Material>("Facade", Color(1, 1, 1));
    // Tiled differently, still one batch: the tiling goes into the uvs.
    facade->setMainTexture(std::make_shared<Texture>("Cells", 2, 2));
    auto wide = std::make_shared<Material>(*facade);
    wide->setMainTextureScale({4, 2});
    Slab("House", {5, 2, 5}, {4, 4, 4}, wide);
    Slab("Kerb", {5, 0.01f, 10}, {8, 0.02f, 0.3f}, facade);
    Settle();
    const auto batches = batcher.batches();
    ASSERT_EQ(batches.size(), 1u);
    const StaticBatcher::Batch& b = *batches[0];
    float widest = 0;
    for (const Vector2& uv : b.mesh->uv()) widest = std::max(widest, uv.x);
    EXPECT_NEAR(widest, 4.0f, 1e-4f) << "the house's tiling is in its uvs";
    EXPECT_EQ(b.material->mainTextureScale(), Vector2(1, 1));
    // The house's 12 triangles come first; the kerb's top and bottom are 0.3 m wide, its sides and ends 0.02.
    const struct {
        float metresPerPixel;
        int triangles;
    } cases[] = {{0.01f, 24}, {0.2f, 16}, {0.6f, 16}, {2.0f, 12}, {50.0f, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(b.IndicesFor(c.metresPerPixel), 3 * c.triangles) << c.metresPerPixel << " m a pixel";
    // Each part runs widest first: the house's faces, then the kerb's.
    for (const auto& part : b.parts)
        for (int i = part.first; i < part.first + part.ends[3]; ++i)
            EXPECT_EQ(b.mesh->vertices()[static_cast<std::size_t>(b.mesh->triangles()[i])].z < 8.0f,
                      i < part.first + part.ends[0]);
}

TEST_F(StaticBatcherTest, GroundHundredsOfMetresAcrossIsCutIntoSquaresWithNothingLost) {
    auto paint = std::make_shared<Material>("Paint", Color(0.3f, 0.6f, 0.3f));
    // Ground 600 x 300 m, and a house 80 m long that is left whole.
    Slab("Ground", {100, -0.5f, 50}, {600, 1, 300}, paint);
    Slab("Long house", {10, 5, 10}, {80, 10, 12}, paint);
    Settle();
    float top = 0.0f, houseTop = 0.0f;
    for (const auto* b : batcher.batches()) {
        const Mesh& m = *b->mesh;
        for (const auto& part : b->parts)
            for (int i = part.first; i < part.first + part.ends[3]; i += 3) {
                Vector3 c[3];
                for (int k = 0; k < 3; ++k) c[k] = m.vertices()[static_cast<std::size_t>(m.triangles()[i + k])];
                const Vector3 n = Vector3::Cross(c[1] - c[0], c[2] - c[0]);
                float lo = c[0].x, hi = c[0].x, near = c[0].z, far = c[0].z;
                for (const Vector3& p : c) {
                    lo = std::min(lo, p.x), hi = std::max(hi, p.x), near = std::min(near, p.z), far = std::max(far, p.z);
                }
                if (n.y > 0 && c[0].y < 0.5f) {
                    top += 0.5f * n.magnitude();
                    EXPECT_LE(hi - lo, batcher.cellSize + 1e-3f);
                    EXPECT_LE(far - near, batcher.cellSize + 1e-3f);
                }
                if (n.y > 0 && c[0].y > 9.0f) houseTop += 0.5f * n.magnitude();
            }
    }
    EXPECT_NEAR(top, 600.0f * 300.0f, 1.0f) << "the ground's top, in pieces of a square at most";
    EXPECT_NEAR(houseTop, 80.0f * 12.0f, 0.01f);
    int houseTriangles = 0;
    for (const auto* b : batcher.batches()) {
        const Mesh& m = *b->mesh;
        for (std::size_t i = 0; i < m.triangles().size(); i += 3) {
            float high = 0.0f;
            for (std::size_t k = 0; k < 3; ++k)
                high = std::max(high, m.vertices()[static_cast<std::size_t>(m.triangles()[i + k])].y);
            houseTriangles += high > 0.5f;
        }
    }
    EXPECT_EQ(houseTriangles, 10) << "its walls and roof whole";
}

TEST_F(StaticBatcherTest, AMergedSquareIsLaidByCellAndFacingSoAViewCanLeaveOutWhatFacesAway) {
    auto paint = std::make_shared<Material>("Paint", Color(1, 1, 1));
    // Two houses 20 m apart (two cells of 16 m) and a turned one beside the first.
    Slab("West", {4, 5, 4}, {6, 10, 6}, paint);
    Slab("East", {24, 5, 4}, {6, 10, 6}, paint);
    Slab("Turned", {4, 2, 12}, {2, 4, 2}, paint)->transform().setRotation(Quaternion::Euler(0, 30, 0));
    Settle();
    ASSERT_EQ(batcher.batches().size(), 1u);
    const StaticBatcher::Batch& b = *batcher.batches()[0];
    ASSERT_EQ(b.cells.size(), 2u);
    const Mesh& m = *b.mesh;
    int indices = 0;
    for (const auto& cell : b.cells) {
        for (int k = cell.firstPart; k < cell.endPart; ++k) {
            const auto& part = b.parts[static_cast<std::size_t>(k)];
            EXPECT_EQ(part.first, indices) << "the parts follow one another";
            indices += part.ends[3];
            for (int i = part.first; i < part.first + part.ends[3]; i += 3) {
                // Every triangle inside its part's box and its cell's, facing the part's way.
                Vector3 corner[3];
                for (int c = 0; c < 3; ++c) {
                    corner[c] = m.vertices()[static_cast<std::size_t>(m.triangles()[i + c])];
                    for (const Bounds* box : {&part.bounds, &cell.bounds})
                        EXPECT_TRUE(Bounds(box->center, box->size() + Vector3::one() * 1e-4f).Contains(corner[c]));
                }
                const Vector3 n = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]).normalized();
                const Vector3 shade = m.normals()[static_cast<std::size_t>(m.triangles()[i])];
                EXPECT_GT(Vector3::Dot(n, shade), 0.99f) << "the front is the side the normal points to";
                if (part.facing == StaticBatcher::kAnyFacing) continue;
                const float along[3] = {n.x, n.y, n.z};
                EXPECT_GT(along[part.facing / 2] * (part.facing % 2 ? -1.0f : 1.0f), 0.999f);
            }
        }
    }
    EXPECT_EQ(indices, b.indices);
    EXPECT_EQ(b.IndicesFor(0.0f), b.indices);
    // The turned house's walls face no axis: they are left to the rasteriser.
    int mixed = 0;
    for (const auto& part : b.parts) mixed += part.facing == StaticBatcher::kAnyFacing ? part.ends[3] / 3 : 0;
    EXPECT_EQ(mixed, 8);

    // Seen from the street between the houses at eye height, or along a direction: which faces turn away.
    const auto away = [&](int cell, int facing, Vector3 eye) {
        for (int k = b.cells[static_cast<std::size_t>(cell)].firstPart; k < b.cells[static_cast<std::size_t>(cell)].endPart; ++k)
            if (b.parts[static_cast<std::size_t>(k)].facing == facing)
                return b.parts[static_cast<std::size_t>(k)].FacesAwayFrom(eye);
        ADD_FAILURE() << "no part facing " << facing;
        return false;
    };
    const Vector3 street{14, 1.5f, 4};
    const struct {
        int cell, facing;
        Vector3 eye;
        bool away;
    } cases[] = {
        {0, 0, street, false},             // west house's +x wall faces the street
        {0, 1, street, true},              // its -x wall turns away
        {1, 1, street, false},             // east house's -x wall faces the street
        {1, 0, street, true},
        {0, 2, street, true},              // roofs seen from below them
        {0, 2, {14, 30, 4}, false},        // and from above
        {0, 3, street, true},              // bottoms
        {0, 4, street, true},              // the west house's +z wall (z = 7) from short of it
        {0, 4, {14, 1.5f, 30}, false},     // and from beyond it
        {0, 1, {1.5f, 1.5f, 4}, true},     // half a metre behind its -x wall (x = 1)
        {0, 1, {1.005f, 1.5f, 4}, false},  // 5 mm behind: nearly edge on, left to the rasteriser
    };
    for (const auto& c : cases)
        EXPECT_EQ(away(c.cell, c.facing, c.eye), c.away)
            << "cell " << c.cell << " facing " << c.facing << " eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z;
    for (const auto& part : b.parts) {
        EXPECT_EQ(part.FacesAwayAlong({0, -1, 0}), part.facing == 3) << "looking down only bottoms turn away";
    }
}

}  // namespace

namespace {

// The renderer frees a batch's lists once uploaded: the batch still counts its indices, and a group that
// changes is merged into a new mesh rather than into the freed one.
TEST_F(StaticBatcherTest, ABatchWhoseListsAreFreedIsMergedAgainIntoANewMesh) {
    Box("Red", {6, 0.5f, 0}, Color(1, 0, 0));
    GameObject* gone = Box("Blue", {2, 0.5f, 0}, Color(0, 0, 1));
    Settle();
    ASSERT_EQ(batcher.batches().size(), 1u);
    const StaticBatcher::Batch& b = *batcher.batches()[0];
    const std::shared_ptr<Mesh> freed = b.mesh;
    freed->ReleaseLists();
    EXPECT_FALSE(freed->readable());
    EXPECT_TRUE(freed->triangles().empty());
    EXPECT_EQ(b.IndicesFor(0.0f), 72);
    EXPECT_NEAR(b.bounds.max().x, 6.5f, 1e-4f);

    Destroy(gone);
    Engine::Tick(0.02f);  // the destroy happens at the end of the frame
    Frame();
    ASSERT_EQ(batcher.batches().size(), 1u);
    const StaticBatcher::Batch& left = *batcher.batches()[0];
    ASSERT_NE(left.mesh, freed);
    EXPECT_TRUE(left.mesh->readable());
    EXPECT_EQ(left.mesh->vertexCount(), 24);
    EXPECT_EQ(left.IndicesFor(0.0f), 36);
}

}  // namespace
