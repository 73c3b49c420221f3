// The camera views of a bus: cycling, what the cabin view switches, the engine sound per view mode and
// bonus levels leaving the outside objects alone.
#include "vehicle/CameraControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/FollowCamera.h"
#include "vehicle/CameraCabin.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/MyBusViewConfig.h"

namespace game {
namespace {

using namespace platform;

constexpr float kFrame = 0.02f;

// The cabin flag is separate from the mode: it becomes usesSteeringWheel, so a test can pair a
// cabin view with any mode.
struct ViewSetup {
    const char* name;
    int mode;
    bool cabin;
};

class CameraControlTest : public GameTest {
protected:
    // The scene: "EventHandling" (a resting GameManager and the CameraControl), the follow camera, and the
    // bus with its body and driver, cabin interior, dashboard and one child of "CameraView" per view.
    void Build(const std::vector<ViewSetup>& views) {
        // The hold lasts until Build returns. CameraControl is added before the bus, driver and
        // views exist, so nothing may start until the whole scene stands.
        ActivationHold hold;
        GameObject* events = GameObject::Create("EventHandling");
        manager_ = events->AddComponent<GameManager>();
        manager_->setEnabled(false);  // only its cabin-view switch is used here
        control_ = events->AddComponent<CameraControl>();
        follow_ = GameObject::Create("FollowCamera")->AddComponent<FollowCamera>();
        control_->camera_view = follow_;
        for (const char* label : {"ViewNumber", "PauseViewNumber"})
            control_->cameraNoText.emplace_back(GameObject::Create(label)->AddComponent<Text>());

        bus_ = GameObject::Create("Bus");
        bus_->setTag("Player");
        engine_ = bus_->AddComponent<EngineSound>();
        GameObject* body = GameObject::Create("Body", &bus_->transform());
        // The driver sits under Body and not directly under the bus, and the control still has to
        // find it there.
        driver_ = GameObject::Create("Driver", &body->transform());
        inside_ = GameObject::Create("InsideView", &bus_->transform());
        auto* dashboard =
            GameObject::Create("Dashboard", &bus_->transform())->AddComponent<DashboardConfig>();
        dashboard->LeftCam = GameObject::Create("LeftCam", &dashboard->transform());
        dashboard->RightCam = GameObject::Create("RightCam", &dashboard->transform());
        leftCam_ = dashboard->LeftCam.get();
        rightCam_ = dashboard->RightCam.get();

        GameObject* list = GameObject::Create("CameraView", &bus_->transform());
        lookAt_ = GameObject::Create("LookAt", &bus_->transform());
        views_.clear();
        for (const ViewSetup& v : views) {
            GameObject* g = GameObject::Create(v.name, &list->transform());
            auto* config = g->AddComponent<MyBusViewConfig>();
            config->mode = v.mode;
            config->usesSteeringWheel = v.cabin;
            // Distance and height grow with the view's index, 10 and 4 for the first and 11 and 5
            // for the second, so a test can tell whose settings reached the follow camera.
            config->distance = 10.0f + static_cast<float>(views_.size());
            config->height = 4.0f + static_cast<float>(views_.size());
            // Views of other modes get no look-at point, and the camera is then expected to target
            // the view's own object.
            if (v.mode == 2) config->lookAtPoint = lookAt_;
            if (v.cabin) {
                // The eyes need a parent of their own because the sideways look is applied to the
                // parent, and must not turn the view object.
                GameObject* pivot = GameObject::Create("Pivot", &g->transform());
                cabin_ = GameObject::Create("Eyes", &pivot->transform())->AddComponent<CameraCabin>();
            }
            views_.push_back(g);
        }
    }

    std::string Number() const { return control_->cameraNoText[0]->text; }

    GameManager* manager_ = nullptr;
    CameraControl* control_ = nullptr;
    FollowCamera* follow_ = nullptr;
    GameObject* bus_ = nullptr;
    EngineSound* engine_ = nullptr;
    GameObject* driver_ = nullptr;
    GameObject* inside_ = nullptr;
    GameObject* leftCam_ = nullptr;
    GameObject* rightCam_ = nullptr;
    GameObject* lookAt_ = nullptr;
    CameraCabin* cabin_ = nullptr;
    std::vector<GameObject*> views_;
};

TEST_F(CameraControlTest, CameraButtonCyclesTheViewsAndTheCabinViewSwitchesItsObjects) {
    Build({{"Chase", 1, false}, {"High", 2, false}, {"Cabin", 0, true}});
    Engine::Tick(kFrame);
    // The list is filled from the children of CameraView once the first frame has run, in the
    // order Build made them.
    ASSERT_EQ(control_->camViewConfig.size(), 3u);
    EXPECT_EQ(control_->driver.get(), driver_);
    EXPECT_EQ(control_->inside_view.get(), inside_);

    struct Expect {
        const char* number;
        bool cabin;
    };
    // Four entries for three views: the first is the state before any press and the last shows the
    // wrap from view 3 back to view 1.
    const Expect cycle[] = {{"1", false}, {"2", false}, {"3", true}, {"1", false}};
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        if (press > 0) control_->ChangeView();
        const Expect& e = cycle[press];
        EXPECT_EQ(Number(), e.number);
        EXPECT_EQ(control_->cameraNoText[1]->text, e.number);
        EXPECT_EQ(follow_->enabled(), !e.cabin);
        EXPECT_EQ(inside_->activeSelf(), e.cabin);
        EXPECT_EQ(driver_->activeSelf(), !e.cabin);
        EXPECT_EQ(leftCam_->activeSelf(), e.cabin);
        EXPECT_EQ(rightCam_->activeSelf(), e.cabin);
        EXPECT_EQ(views_[2]->activeSelf(), e.cabin) << "the cabin view's object is shown only in it";
        EXPECT_EQ(manager_->isInnerView, e.cabin);
    }

    // The follow camera takes the outside view's settings: its own object, or its look-at point.
    EXPECT_EQ(follow_->target.get(), views_[0]);
    EXPECT_EQ(follow_->mode, 1);
    EXPECT_FLOAT_EQ(follow_->distance, 10.0f);
    EXPECT_FLOAT_EQ(follow_->height, 4.0f);
    // The wrap left view 1 active, so this press goes to the second view, whose mode 2 brings its
    // look-at point and a distance of 10 + 1 = 11.
    control_->ChangeView();
    EXPECT_EQ(follow_->target.get(), lookAt_);
    EXPECT_EQ(follow_->mode, 2);
    EXPECT_FLOAT_EQ(follow_->distance, 11.0f);
    // Build sets neither the distance limits nor the lowest angle, so these three values come from
    // the components themselves.
    EXPECT_FLOAT_EQ(follow_->minDistance, 7.5f);
    EXPECT_FLOAT_EQ(follow_->maxDistance, 15.0f);
    EXPECT_FLOAT_EQ(follow_->minVerticalAngle, 2.0f);

    control_->PickPassengerView();
    EXPECT_TRUE(driver_->activeSelf());
}

TEST_F(CameraControlTest, EngineSoundIsInsideForFixedViewsOutsideForOthersAndKeptInTheCabin) {
    // The two cabin views differ in mode and in the view before them, which shows that a cabin
    // keeps the sound it finds and does not choose by its mode.
    Build({{"Fixed", 0, false},
           {"Cabin", 0, true},
           {"Chase", 1, false},
           {"Cabin2", 1, true},
           {"Orbit", 2, false},
           {"Fixed2", 0, false}});
    Engine::Tick(kFrame);
    // Fixed sets inside and the first cabin keeps it; Chase sets outside and Cabin2 keeps that;
    // Orbit stays outside; Fixed2 goes back to inside.
    const bool inside[] = {true, true, false, false, false, true};
    for (int view = 0; view < 6; ++view) {
        SCOPED_TRACE(view);
        if (view > 0) control_->ChangeView();
        EXPECT_EQ(engine_->isInside(), inside[view]);
    }
}

TEST_F(CameraControlTest, BonusLevelOutsideViewsLeaveInteriorFollowCameraAndDriverAlone) {
    // Set before Build so the level is already a bonus one when the control starts and would look
    // up the driver. Index 0 counts as a bonus level; -1 is used elsewhere for none.
    DataStorage::bonus_level = 0;
    Build({{"Cabin", 0, true}, {"Chase", 1, false}});
    Engine::Tick(kFrame);
    EXPECT_EQ(control_->driver.get(), nullptr) << "no driver figure is looked up in a bonus level";
    // The cabin is the first view, so the interior is on and the follow camera off before the
    // change below. In a career level, the change to Chase would swap both.
    EXPECT_TRUE(inside_->activeSelf());
    EXPECT_FALSE(follow_->enabled());

    control_->ChangeView();
    EXPECT_TRUE(inside_->activeSelf());
    EXPECT_FALSE(follow_->enabled());
    EXPECT_TRUE(driver_->activeSelf());
    // The view's own settings still reach the camera, and the dashboard cameras still follow the view.
    EXPECT_EQ(follow_->target.get(), views_[1]);
    EXPECT_FALSE(leftCam_->activeSelf());
    EXPECT_FALSE(manager_->isInnerView);
}

TEST_F(CameraControlTest, EnteringTheCabinLooksStraightAhead) {
    Build({{"Cabin", 0, true}, {"Chase", 1, false}});
    Engine::Tick(kFrame);
    // A look and a smoothed step left over from an earlier ride. The two view changes leave the
    // cabin and come back to it, and only the look may be cleared.
    cabin_->mouseLook = {30.0f, 10.0f};
    cabin_->smoothV = {1.0f, 1.0f};
    control_->ChangeView();
    control_->ChangeView();
    EXPECT_EQ(cabin_->mouseLook, (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(cabin_->smoothV, (Vector2{1.0f, 1.0f})) << "the smoothing carries on";

    cabin_->mouseLook = {-20.0f, 3.0f};
    // Switching off the component alone must also straighten the look, without any view change.
    cabin_->setEnabled(false);
    EXPECT_EQ(cabin_->mouseLook, (Vector2{0.0f, 0.0f}));
}

TEST_F(CameraControlTest, StandardViewsAreChaseHighAndACabinThatLooksAround) {
    // No views are built here. The standard ones are added before the first frame, in time for the
    // control to collect them when it starts.
    Build({});
    // The cabin look-around moves the camera tagged MainCamera, so one has to exist for the last
    // check.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    // The second argument is the point of the driver's eyes in the bus's own space; the last check
    // turns it into world space to compare it with the camera.
    const std::vector<MyBusViewConfig*> added = MyBusViewConfig::AddStandardViews(*bus_, {0.8f, 2.2f, 4.0f});
    Engine::Tick(kFrame);

    ASSERT_EQ(control_->camViewConfig.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(control_->camViewConfig[i].get(), added[i]);
    EXPECT_EQ(added[0]->mode, 1);
    EXPECT_FALSE(added[1]->usesSteeringWheel);
    EXPECT_GT(added[1]->height, added[0]->height);
    EXPECT_TRUE(added[2]->usesSteeringWheel);
    // The cabin's object starts switched off because the first view is an outside one.
    EXPECT_FALSE(added[2]->gameObject()->activeSelf());

    control_->ChangeView();
    control_->ChangeView();
    // The look-around places the camera during a frame, so the second press needs one tick before
    // the position can be read.
    Engine::Tick(kFrame);
    EXPECT_TRUE(manager_->isInnerView);
    EXPECT_NEAR(
        Vector3::Distance(cam->transform().position(), bus_->transform().TransformPoint({0.8f, 2.2f, 4.0f})),
        0.0f, 1e-4f)
        << "the cabin look-around places the main camera at the driver's eyes";
}

}  // namespace
}  // namespace game
