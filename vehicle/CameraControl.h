#pragma once
// Cycles the camera views the bus carries (MyBusViewConfig on the children of its "CameraView"): an
// outside view hands its mode, target, distance and height to the follow camera and picks the engine sound;
// a cabin view switches the follow camera off, shows the cabin interior, hides the driver figure and lets
// CameraCabin look around. On "EventHandling". Also holds the near and far follow distances that
// VehicleControl blends between while the bus brakes and drives.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class FollowCamera;
class GameObject;
class Text;
class VehicleController;
}  // namespace platform

namespace game {

class GameManager;
class MyBusViewConfig;

class CameraControl : public platform::Component {
public:
    // The scene's follow camera (set in the scene).
    platform::Ref<platform::FollowCamera> camera_view;
    // Cabin interior shown in cabin views; the bus's child "InsideView" when it has one.
    platform::Ref<platform::GameObject> inside_view;
    // Each shows the current view number (index + 1).
    std::vector<platform::Ref<platform::Text>> cameraNoText;
    // The views, built when the scene starts.
    std::vector<platform::Ref<MyBusViewConfig>> camViewConfig;
    // Current view; -1 before the first ChangeView.
    int camViewindex = -1;
    // Far and near follow distances, metres (used by VehicleControl).
    float maxDist = 11.5f;
    float minDist = 9.5f;
    // The bus (tag "Player").
    platform::Ref<platform::GameObject> player;
    // Child 0 of the bus's "Body": the driver figure (normal levels only).
    platform::Ref<platform::GameObject> driver;
    // The vehicle physics component of the bus or its parents.
    platform::Ref<platform::VehicleController> vehicleController;
    platform::Ref<GameManager> m_gameManager;

    // Finds the bus and its parts, collects the views (cabin views made inactive), then ChangeView.
    void Start() override;
    // Next view (wrapping), applied, and the cabin-view state handed to GameManager.
    void ChangeView();
    // Applies the current view.
    void SetCamera();
    // Shows the driver figure.
    void PickPassengerView();

private:
    MyBusViewConfig* CurrentView() const;
};

}  // namespace game
