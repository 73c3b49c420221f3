// The minimap model: layouts with their object lists, the marker copies and the map projection.

#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"

namespace platform {
namespace {

// Each test gets a fresh map with one object in each of its two lists, both active at first, so a
// test can tell which list a toggle touched. The raw pointers are borrowed from their game
// objects.
class MinimapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the first Create because the full-screen flag and the remembered
        // first map are static and would carry over from the test before.
        ProcessState::ResetAll();
        map = GameObject::Create("Map")->AddComponent<Minimap>();
        full = GameObject::Create("FullOnly");
        small = GameObject::Create("SmallOnly");
        map->fullScreenObjects.emplace_back(full);
        map->smallScreenObjects.emplace_back(small);
    }
    Minimap* map = nullptr;
    GameObject* full = nullptr;
    GameObject* small = nullptr;
};

// The callback given to switchObjectsWhen gates just the object lists; the flag and the rectangle
// change on every toggle. The first toggle runs with it false, so both objects stay active
// although the map is now full screen.
TEST_F(MinimapTest, ToggleFlipsTheSharedFlagAndSwitchesTheListsWhenAllowed) {
    bool engineRuns = false;
    int smallLayouts = 0;
    map->switchObjectsWhen = [&] { return engineRuns; };
    map->afterSmallLayout = [&] { ++smallLayouts; };

    map->ToggleSize();
    EXPECT_TRUE(Minimap::isFullScreen);
    EXPECT_EQ(map->rect(), map->fullRect);
    EXPECT_TRUE(full->activeSelf()) << "lists stay while not allowed";
    EXPECT_TRUE(small->activeSelf());

    // The flag goes from true back to false here, so this is the first small layout: the
    // full-screen object goes off and the counter reaches 1.
    engineRuns = true;
    map->ToggleSize();
    EXPECT_FALSE(Minimap::isFullScreen);
    EXPECT_FALSE(full->activeSelf());
    EXPECT_TRUE(small->activeSelf());
    EXPECT_EQ(smallLayouts, 1);

    // A second map shares the flag.
    auto* other = GameObject::Create("Map2")->AddComponent<Minimap>();
    other->ToggleSize();
    EXPECT_TRUE(Minimap::isFullScreen);
    // The other map has set the flag, so this toggle goes back to small instead of to full screen,
    // and the counter reaches 2.
    map->ToggleSize();
    EXPECT_FALSE(Minimap::isFullScreen);
    EXPECT_EQ(smallLayouts, 2);
    ProcessState::ResetAll();
    EXPECT_FALSE(Minimap::isFullScreen);
}

// The first map is remembered between frames, but never past the map's end or a new one made before it.
TEST_F(MinimapTest, FirstFollowsTheMapsThereAre) {
    EXPECT_EQ(Minimap::First(), map);
    map->gameObject()->SetActive(false);
    EXPECT_EQ(Minimap::First(), map) << "an inactive map still counts";
    auto* second = GameObject::Create("Map2")->AddComponent<Minimap>();
    EXPECT_EQ(Minimap::First(), map);
    // DestroyImmediate removes the map within the call, so First is asked again with no frame in
    // between.
    DestroyImmediate(map->gameObject());
    EXPECT_EQ(Minimap::First(), second);
    DestroyImmediate(second->gameObject());
    EXPECT_EQ(Minimap::First(), nullptr);
    auto* third = GameObject::Create("Map3")->AddComponent<Minimap>();
    EXPECT_EQ(Minimap::First(), third);
    ProcessState::ResetAll();
    EXPECT_EQ(Minimap::First(), nullptr);
}

TEST_F(MinimapTest, AMarkerTemplateBecomesANamedCopyOnTheItem) {
    GameObject* arrow = GameObject::CreateTemplate("Arrow");
    GameObject* ring = GameObject::CreateTemplate("Ring");
    GameObject* stop = GameObject::Create("Stop");
    stop->transform().setPosition({10, 0, 20});
    auto* item = stop->AddComponent<MinimapItem>();

    item->SetMarkerTemplate(arrow);
    ASSERT_NE(item->marker(), nullptr);
    EXPECT_EQ(item->marker()->name(), "Arrow(Clone)");
    EXPECT_EQ(GameObject::Find("Arrow(Clone)"), item->marker());
    auto markers = Minimap::Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].position, (Vector3{10, 0, 20}));

    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. The check
    // waits for a tick, so a destruction put off to the end of the frame counts too.
    Ref<GameObject> first = item->marker();
    item->SetMarkerTemplate(ring);
    Engine::Tick(0.02f);
    EXPECT_FALSE(first) << "a later template replaces the copy";
    EXPECT_EQ(item->marker()->name(), "Ring(Clone)");
    EXPECT_EQ(Minimap::Markers().size(), 1u);

    stop->SetActive(false);
    EXPECT_TRUE(Minimap::Markers().empty()) << "inactive items show nothing";
}

// Map points run from 0 to 1 with the target at 0.5, 0.5, and y shrinks towards the top. With a
// range of 100, a point 25 m ahead gives 0.5 - 25/100 = 0.25. Height plays no part: the centre
// point lies 5 m up.
TEST_F(MinimapTest, MapPointsCentreOnTheTargetAndTurnWithIt) {
    GameObject* bus = GameObject::Create("Bus");
    bus->transform().setPosition({100, 0, 100});
    bus->transform().setEulerAngles({0, 90, 0});  // heading east
    map->SetTarget(bus);
    map->smallRange = 100.0f;

    const Vector2 centre = map->MapPoint({100, 5, 100});
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    const Vector2 ahead = map->MapPoint({125, 0, 100});  // 25 m east, straight ahead
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.25f, 1e-4f);

    // Without rotation north is up, so the same point, 25 m east, moves to x = 0.5 + 0.25.
    map->rotateWithTarget = false;
    const Vector2 east = map->MapPoint({125, 0, 100});
    EXPECT_NEAR(east.x, 0.75f, 1e-4f);
    EXPECT_NEAR(east.y, 0.5f, 1e-4f);

    // The map keeps the last placement when the target goes.
    DestroyImmediate(bus);
    // Still centred on 100, 100: 50 m north gives y = 0.5 - 50/100 = 0, the top edge.
    const Vector2 kept = map->MapPoint({100, 0, 150});
    EXPECT_NEAR(kept.x, 0.5f, 1e-4f);
    EXPECT_NEAR(kept.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace platform
