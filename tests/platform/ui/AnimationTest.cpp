/*
 * Drives clips with simulated frames and reads back the yaw and alpha they write on a child
 * object's transform and image. A test starts a clip with Play, or lets an enabled component start
 * its own, then advances time with Engine::RunFrames and compares the result with a value
 * interpolated by hand between keys. The checks build on one another, since clip time carries over
 * from one RunFrames call to the next.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace {

// Frames of 1/8 s add up exactly, so clip ends fall on frame boundaries.
constexpr float kFrame = 0.125f;

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before any object is made, so every test starts from reset engine state; the
        // pointers below are then filled afresh.
        ProcessState::ResetAll();
        bus = GameObject::Create("Door");
        leaf = GameObject::Create("Leaf", &bus->transform());
        leaf->AddComponent<Image>();
        anim = bus->AddComponent<Animation>();
        // Keeps the fixture's clips idle until a test calls Play, so elapsed time counts from that
        // call.
        anim->playAutomatically = false;

        AnimationClip open{"DoorOpen", 1.0f, WrapMode::Once, {}};
        open.tracks.push_back(
            {"Leaf", AnimatedProperty::LocalRotation, {{0.0f, Vector3{0, 0, 0}}, {1.0f, Vector3{0, 90, 0}}}});
        anim->AddClip(open);
        AnimationClip blink{"Blink", 1.0f, WrapMode::Loop, {}};
        blink.tracks.push_back({"Leaf", AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}});
        anim->AddClip(blink);
    }
    float yaw() const { return leaf->transform().localEulerAngles().y; }
    float alpha() const { return leaf->GetComponent<Image>()->color.a; }

    GameObject* bus = nullptr;
    GameObject* leaf = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, OnceClipStopsAtItsLastFrame) {
    ASSERT_TRUE(anim->Play("DoorOpen"));
    // 4 frames are 0.5 s, half of the 0 to 90 degree turn.
    Engine::RunFrames(4, kFrame);
    EXPECT_NEAR(yaw(), 45.0f, 1e-3f);
    EXPECT_TRUE(anim->IsPlaying("DoorOpen"));
    // Total 1.25 s, past the 1 s clip: the pose must hold at 90, not overshoot or snap back.
    Engine::RunFrames(6, kFrame);
    EXPECT_NEAR(yaw(), 90.0f, 1e-3f);
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_FALSE(anim->Play("NoSuchClip"));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, LoopClipRepeatsAndFinishesItsCycleWhenSwitchedToOnce) {
    anim->Play("Blink");
    Engine::RunFrames(2, kFrame);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    Engine::RunFrames(8, kFrame);  // 1.25 s: a quarter into the second cycle
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    EXPECT_TRUE(anim->IsPlaying("Blink"));

    anim->wrapMode = WrapMode::Once;  // the wipers' "finish this sweep"
    // The clip is at 1.25 s, already longer than its length, yet must not stop at once: five
    // frames reach 1.875 s, the sixth reaches 2.0 s, where the second cycle ends on alpha 1.
    Engine::RunFrames(5, kFrame);
    EXPECT_TRUE(anim->isPlaying());
    Engine::RunFrames(1, kFrame);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
}

TEST_F(AnimationTest, DefaultClipPlaysWhenEnabledAndADisabledAnimationHolds) {
    // The engine button: its blink is added after the component, as a scene builder does.
    GameObject* button = GameObject::Create("EngineButton");
    Image* image = button->AddComponent<Image>();
    auto* blink = button->AddComponent<Animation>();
    AnimationClip clip{"Blink", 1.0f, WrapMode::Loop, {}};
    clip.tracks.push_back({"", AnimatedProperty::Alpha, {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}});
    blink->AddClip(clip);
    Engine::RunFrames(2, kFrame);
    EXPECT_TRUE(blink->IsPlaying("Blink"));
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);

    blink->setEnabled(false);  // engine started: the button is shown solid
    image->color.a = 1.0f;
    Engine::RunFrames(3, kFrame);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    EXPECT_FLOAT_EQ(blink->time(), 0.25f);

    blink->Stop();
    blink->setEnabled(true);  // the doors switch it back on after a stop
    // 4 frames from zero give 0.5 s and alpha 0; resuming at the held 0.25 s would give 0.75 s and
    // alpha 0.5.
    Engine::RunFrames(4, kFrame);
    EXPECT_TRUE(blink->IsPlaying("Blink"));
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
}

}  // namespace
