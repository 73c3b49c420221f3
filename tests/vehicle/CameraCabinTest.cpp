// Looking around the cabin with a finger: the step of one drag, the look limits, and no turning while a
// control is selected or until the finger that pressed it has been lifted.
#include "vehicle/CameraCabin.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 0.02f;

// The seat is built as a chain, bus, then Yaw, then Eyes, because the look is split over two
// objects: sideways turning is checked on Yaw and up-down turning on Eyes, which carries the
// CameraCabin.
class CameraCabinTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->setTag("MainCamera");
        camera_ = cam->AddComponent<Camera>();
        GameObject* bus = GameObject::Create("Bus");
        bus->transform().setPosition({5, 0, 5});
        yaw_ = GameObject::Create("Yaw", &bus->transform());
        yaw_->transform().setLocalPosition({0, 2, 1});
        cabin_ = GameObject::Create("Eyes", &yaw_->transform())->AddComponent<CameraCabin>();
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        // One frame passes before the test body, so the components have already run once when the
        // first touch arrives.
        Engine::Tick(kFrame);
    }

    // One frame in which finger 0 moves by delta pixels (touching down first when needed).
    void Drag(Vector2 delta) {
        // A new touch gets a frame of its own without movement, so the next frame's move is
        // exactly delta. finger_ keeps its place between calls, so drags add up.
        if (Input::touchCount() == 0) {
            Input::BeginTouch(0, finger_);
            Engine::Tick(kFrame);
        }
        finger_ += delta;
        Input::MoveTouch(0, finger_);
        Engine::Tick(kFrame);
    }
    void Lift() {
        Input::EndTouch(0, finger_);
        // Drag presses down again only when touchCount is back to 0, so the lift is given time to
        // pass through before the next drag.
        Engine::Tick(kFrame);
        Engine::Tick(kFrame);
    }

    Camera* camera_ = nullptr;
    GameObject* yaw_ = nullptr;
    CameraCabin* cabin_ = nullptr;
    EventSystem* events_ = nullptr;
    Vector2 finger_{400, 300};
};

TEST_F(CameraCabinTest, OneDragStepTurnsTheSeatAndPlacesTheMainCamera) {
    // (10, 20) px x 0.1 x sensitivity 1 x smoothing 3 = (3, 6); a third of that is taken this frame.
    Drag({10, 20});
    EXPECT_FLOAT_EQ(cabin_->smoothV.x, 1.0f);
    EXPECT_FLOAT_EQ(cabin_->smoothV.y, 2.0f);
    // The look started at zero, so after one step it equals the smoothed step itself.
    EXPECT_FLOAT_EQ(cabin_->mouseLook.x, 1.0f);
    EXPECT_FLOAT_EQ(cabin_->mouseLook.y, 2.0f);

    const Quaternion pitch = cabin_->transform().localRotation();
    // An upward look is a negative angle about the right axis, so a mouseLook.y of 2 is expected
    // as -2.
    const Quaternion expectedPitch = Quaternion::AngleAxis(-2.0f, Vector3::right());
    EXPECT_NEAR(Quaternion::Angle(pitch, expectedPitch), 0.0f, 0.01f);
    EXPECT_NEAR(
        Quaternion::Angle(yaw_->transform().localRotation(), Quaternion::AngleAxis(1.0f, Vector3::up())),
        0.0f, 0.01f);
    EXPECT_NEAR(Vector3::Distance(camera_->transform().position(), cabin_->transform().position()), 0.0f,
                1e-4f);
    EXPECT_NEAR(Quaternion::Angle(camera_->transform().rotation(), cabin_->transform().rotation()), 0.0f,
                0.01f);
}

TEST_F(CameraCabinTest, LookStopsAtItsLimits) {
    struct Case {
        Vector2 drag;
        Vector2 limit;
    };
    // The up-down range is lopsided, from -5 to 15, while sideways it is 60 both ways. A 200 px
    // drag aims at 200 x 0.1 x 3 = 60 and takes 20 of it in the first frame, so 40 drags run far
    // past each limit.
    for (const Case& c :
         {Case{{200, 200}, {60, 15}}, Case{{-200, -200}, {-60, -5}}, Case{{200, -200}, {60, -5}}}) {
        SCOPED_TRACE(testing::Message() << c.drag.x << "," << c.drag.y);
        cabin_->Reset();
        // Cleared by hand so that the smoothed motion of the previous case does not push the look
        // of the next one.
        cabin_->smoothV = {0, 0};
        for (int i = 0; i < 40; ++i) Drag(c.drag);
        EXPECT_FLOAT_EQ(cabin_->mouseLook.x, c.limit.x);
        EXPECT_FLOAT_EQ(cabin_->mouseLook.y, c.limit.y);
        EXPECT_NEAR(Quaternion::Angle(yaw_->transform().localRotation(),
                                      Quaternion::AngleAxis(c.limit.x, Vector3::up())),
                    0.0f, 0.01f);
        Lift();
    }
}

TEST_F(CameraCabinTest, ASelectedControlHoldsTheViewUntilTheFingerIsLifted) {
    GameObject* pedal = GameObject::Create("Pedal");
    events_->SetSelectedGameObject(pedal);
    // Several frames with the control selected show that the pointer-up listener is added once and
    // not again on each frame.
    for (int i = 0; i < 5; ++i) Drag({30, 30});
    EXPECT_EQ(cabin_->mouseLook, (Vector2{0, 0}));
    EXPECT_FALSE(cabin_->isPointerUp);
    auto* trigger = pedal->GetComponent<EventTrigger>();
    ASSERT_NE(trigger, nullptr) << "a pointer-up listener is put on the control";
    ASSERT_EQ(trigger->triggers.size(), 1u) << "and only once";
    EXPECT_EQ(trigger->triggers[0].eventID, EventTriggerType::PointerUp);

    // Deselected, the view still waits for the finger to come up.
    events_->SetSelectedGameObject(nullptr);
    Drag({30, 30});
    EXPECT_EQ(cabin_->mouseLook, (Vector2{0, 0}));

    Lift();
    EXPECT_TRUE(cabin_->isPointerUp);
    Drag({30, 30});
    EXPECT_GT(cabin_->mouseLook.x, 0.0f);

    // The control's own lift also frees the view.
    Lift();
    // The pedal already carries the listener from its first selection, so selecting it again must
    // not add a second one.
    events_->SetSelectedGameObject(pedal);
    Drag({30, 0});
    EXPECT_EQ(trigger->triggers.size(), 1u);
    events_->SetSelectedGameObject(nullptr);
    // The touch itself is still down here; the event alone, sent through the listener on the
    // pedal, has to release the view.
    trigger->PointerUp(PointerEventData{});
    EXPECT_TRUE(cabin_->isPointerUp);
}

}  // namespace
}  // namespace game
