#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/input/Input.h"

using namespace platform;

namespace {

// Writes what the game would read in each frame's Update.
struct InputProbe : Component {
    std::vector<std::string> keys;  // "d" down, "h" held, "u" up, joined per frame
    std::vector<std::vector<Touch>> touches;
    void Update() override {
        std::string k;
        if (Input::GetKeyDown(KeyCode::E)) k += "d";
        if (Input::GetKey(KeyCode::E)) k += "h";
        if (Input::GetKeyUp(KeyCode::E)) k += "u";
        keys.push_back(k);
        touches.push_back(Input::touches());
    }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessState::ResetAll();
        probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
    }
    void Frame() { Engine::Tick(0.02f); }
    InputProbe* probe = nullptr;
};

TEST_F(InputTest, KeyPressReadsDownForExactlyOneFrame) {
    Input::SetKey(KeyCode::E, true);
    Frame();
    Input::SetKey(KeyCode::E, true);  // a held key pressed again is no new press
    Frame();
    Frame();
    Input::SetKey(KeyCode::E, false);
    Frame();
    Frame();
    // A tap between two frames still reads as pressed and released in the next one.
    Input::SetKey(KeyCode::E, true);
    Input::SetKey(KeyCode::E, false);
    Frame();
    Frame();
    EXPECT_EQ(probe->keys, (std::vector<std::string>{"dh", "h", "h", "u", "", "du", ""}));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// A feed made inside a frame (after the probe's Update) belongs to the next frame, not to none.
struct LatePresser : Component {
    void LateUpdate() override {
        if (Time::frameCount() == 1) Input::SetKey(KeyCode::E, true);
    }
};

TEST_F(InputTest, KeyFedDuringAFrameCountsForTheNextOne) {
    GameObject::Create("Presser")->AddComponent<LatePresser>();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(probe->keys, (std::vector<std::string>{"", "dh", "h"}));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEach) {
    Input::BeginTouch(3, {100, 100});
    Input::MoveTouch(3, {110, 100});  // moved before it was ever read: still a new touch
    Frame();
    Frame();
    Input::MoveTouch(3, {120, 105});
    Input::MoveTouch(3, {130, 110});
    Frame();
    Input::EndTouch(3, {130, 110});
    Frame();
    Frame();

    auto& t = probe->touches;
    ASSERT_EQ(t.size(), 5u);
    for (int f = 0; f < 4; ++f) {
        ASSERT_EQ(t[f].size(), 1u) << "frame " << f;
        EXPECT_EQ(t[f][0].fingerId, 3);
    }
    EXPECT_EQ(t[0][0].phase, TouchPhase::Began);
    EXPECT_EQ(t[0][0].position, (Vector2{110, 100}));
    EXPECT_EQ(t[1][0].phase, TouchPhase::Stationary);
    EXPECT_EQ(t[1][0].deltaPosition, (Vector2{0, 0}));
    EXPECT_EQ(t[2][0].phase, TouchPhase::Moved);
    EXPECT_EQ(t[2][0].deltaPosition, (Vector2{20, 10}));  // both moves of the frame add up
    EXPECT_EQ(t[3][0].phase, TouchPhase::Ended);
    EXPECT_TRUE(t[4].empty());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndResetClearsEverything) {
    Input::BeginTouch(0, {10, 10});
    Input::BeginTouch(1, {20, 20});
    Input::SetAcceleration({0.3f, 0, -1});
    Input::SetKey(KeyCode::Space, true);
    Frame();
    Input::EndTouch(0, {10, 10});
    Frame();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::acceleration(), (Vector3{0.3f, 0, -1}));

    ProcessState::ResetAll();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::acceleration(), Vector3::zero());
}

TEST(KeyCodeNames, RoundTrip) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    }
    EXPECT_EQ(KeyCodeFromName("F12"), KeyCode::F12);
    EXPECT_EQ(KeyCodeFromName("e"), KeyCode::None);
}

}  // namespace
