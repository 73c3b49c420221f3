#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/render/Render.h"

namespace {

using namespace platform;

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override { ProcessState::ResetAll(); }

    static std::vector<Renderer*> Drawn() {
        std::vector<Renderer*> out;
        for (const RenderScene::Item& item : RenderScene::Renderers()) out.push_back(item.renderer);
        return out;
    }
};

// The lists are kept between frames: every change to what draws must still show at the next look.
TEST_F(RenderSceneTest, ListsFollowEveryChangeBetweenFrames) {
    auto material = std::make_shared<Material>();
    GameObject* parent = GameObject::Create("Parent");
    GameObject* a = GameObject::Create("A", &parent->transform());
    a->AddComponent<MeshFilter>(Mesh::Box());
    auto* ra = a->AddComponent<MeshRenderer>();
    ra->setSharedMaterial(material);
    GameObject* b = GameObject::Create("B");
    auto* rb = b->AddComponent<MeshRenderer>();  // no mesh filter yet
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, rb, line}));
    const auto items = RenderScene::Renderers();
    EXPECT_EQ(items[0].meshRenderer, ra);
    EXPECT_EQ(items[1].mesh(), nullptr);
    EXPECT_EQ(items[2].line, line);
    EXPECT_EQ(items[2].meshRenderer, nullptr);

    // Enabled flags are read at every look, without walking the objects again.
    const std::uint64_t gathers = RenderScene::gatherCount();
    rb->setEnabled(false);
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, line}));
    rb->setEnabled(true);
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, rb, line}));
    EXPECT_EQ(RenderScene::gatherCount(), gathers);

    // Placements are those of now, also when only a parent moved.
    parent->transform().setPosition({0, 0, 7});
    EXPECT_EQ(RenderScene::Renderers()[0].localToWorld.GetPosition(), (Vector3{0, 0, 7}));
    a->transform().setLocalPosition({1, 0, 0});
    EXPECT_EQ(RenderScene::Renderers()[0].localToWorld.GetPosition(), (Vector3{1, 0, 7}));
    EXPECT_EQ(RenderScene::gatherCount(), gathers);

    // A filter added later gives the renderer its mesh; placement and bounds are those of now.
    auto box = Mesh::Box();
    b->AddComponent<MeshFilter>(box);
    b->transform().setPosition({5, 0, 0});
    b->transform().setLocalScale({2, 2, 2});
    const auto moved = RenderScene::Renderers();
    EXPECT_EQ(moved[1].mesh(), box);
    EXPECT_EQ(moved[1].localToWorld.GetPosition(), (Vector3{5, 0, 0}));
    EXPECT_EQ(moved[1].bounds().center, rb->bounds().center);
    EXPECT_EQ(moved[1].bounds().extents, rb->bounds().extents);

    // Deactivating a parent, moving under an inactive parent, destroying: gone at the next look.
    parent->SetActive(false);
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{rb, line}));
    parent->SetActive(true);
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, rb, line}));
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    b->transform().SetParent(&hidden->transform(), false);
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, line}));
    Destroy(line->gameObject());
    Engine::Tick(0.02f);  // the destroy happens at the end of the frame
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra}));
    auto* c = GameObject::Create("C")->AddComponent<MeshRenderer>();
    EXPECT_EQ(Drawn(), (std::vector<Renderer*>{ra, c}));
}

TEST_F(RenderSceneTest, LampsAndCamerasAsTheyAreNow) {
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    auto* lamp = GameObject::Create("Lamp")->AddComponent<Light>();
    EXPECT_EQ(RenderScene::Lights(), (std::vector<Light*>{sun, lamp}));
    lamp->setEnabled(false);  // an indicator blinking
    EXPECT_EQ(RenderScene::Lights(), (std::vector<Light*>{sun}));
    lamp->setEnabled(true);
    lamp->gameObject()->SetActive(false);
    EXPECT_EQ(RenderScene::Lights(), (std::vector<Light*>{sun}));

    GameObject* first = GameObject::Create("First");
    auto* main1 = first->AddComponent<Camera>();
    first->setTag("MainCamera");
    GameObject* second = GameObject::Create("Second");
    auto* main2 = second->AddComponent<Camera>();
    second->setTag("MainCamera");
    auto* map = GameObject::Create("Map")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main1);
    main1->setEnabled(false);
    EXPECT_EQ(Camera::main(), main2);
    main1->setEnabled(true);
    first->setTag("Untagged");
    EXPECT_EQ(Camera::main(), main2);

    // By depth, read at each look; equal depths in creation order.
    map->depth = -1.0f;
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{map, main1, main2}));
    map->depth = 1.0f;
    EXPECT_EQ(RenderScene::Cameras(), (std::vector<Camera*>{main1, main2, map}));
    map->setEnabled(false);
    EXPECT_EQ(RenderScene::Cameras(), (std::vector<Camera*>{main1, main2}));

    // Occluders with their object's renderer.
    GameObject* house = GameObject::Create("House");
    auto* walls = house->AddComponent<Occluder>();
    auto* look = house->AddComponent<MeshRenderer>();
    auto* bare = GameObject::Create("Bare")->AddComponent<Occluder>();
    const auto solids = RenderScene::Occluders();
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].occluder, walls);
    EXPECT_EQ(solids[0].renderer, look);
    EXPECT_EQ(solids[1].renderer, nullptr);
    walls->setEnabled(false);
    ASSERT_EQ(RenderScene::Occluders().size(), 1u);
    EXPECT_EQ(RenderScene::Occluders()[0].occluder, bare);
}

}  // namespace
