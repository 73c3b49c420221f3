/*
 * Collects the bus's views at start, steps through them and applies the current one to the camera,
 * the cabin, the driver figure and the engine sound. Start looks up the bus parts first, because
 * its closing ChangeView already uses them. ChangeView moves camViewindex and calls SetCamera,
 * which only applies the index it finds. DoorsHandling can therefore call SetCamera to bring the
 * same view back after its stop camera.
 */
#include "vehicle/CameraControl.h"

#include <string>

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CameraCabin.h"
#include "vehicle/DashboardConfig.h"
#include "vehicle/MyBusViewConfig.h"

using namespace platform;

namespace game {

namespace {
GameObject* ChildNamed(const Ref<GameObject>& parent, const char* name) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(name);
    return t ? t->gameObject() : nullptr;
}

void SetActive(const Ref<GameObject>& g, bool active) {
    if (g) g->SetActive(active);
}
}  // namespace

// Gives null for an index outside the list, such as the -1 held before the first ChangeView.
MyBusViewConfig* CameraControl::CurrentView() const {
    if (camViewindex < 0 || camViewindex >= static_cast<int>(camViewConfig.size())) return nullptr;
    return camViewConfig[camViewindex].get();
}

void CameraControl::Start() {
    if (GameObject* events = GameObject::Find("EventHandling"))
        m_gameManager = events->GetComponent<GameManager>();
    player = GameObject::FindWithTag("Player");
    if (player) vehicleController = player->GetComponentInParent<VehicleController>(true);

    if (GameObject* inside = ChildNamed(player, "InsideView")) inside_view = inside;

    // In bonus levels driver is not looked up here, and the SetActive helper skips a null
    // reference.
    if (DataStorage::bonus_level == -1) {
        if (GameObject* body = ChildNamed(player, "Body"))
            if (Transform* first = body->transform().GetChild(0)) driver = first->gameObject();
    }

    // Cleared first so that anything already in the list does not mix with the views found on this
    // bus.
    camViewConfig.clear();
    if (GameObject* views = ChildNamed(player, "CameraView")) {
        for (Transform* child : views->transform().children()) {
            auto* view = child->gameObject()->GetComponent<MyBusViewConfig>();
            if (!view) continue;
            camViewConfig.emplace_back(view);
            if (view->usesSteeringWheel) child->gameObject()->SetActive(false);
        }
    }

    // Moves the index from its default -1 to 0, so the first view collected is the one shown.
    ChangeView();
}

void CameraControl::ChangeView() {
    // A bus without views has nothing to cycle.
    if (camViewConfig.empty()) return;
    // The old view has to be switched off before the index moves, as CurrentView depends on it.
    if (MyBusViewConfig* old = CurrentView(); old && old->usesSteeringWheel)
        old->gameObject()->SetActive(false);

    // With three views the index runs -1, 0, 1, 2 and then back to 0.
    camViewindex = (camViewindex + 1) % static_cast<int>(camViewConfig.size());
    SetCamera();

    MyBusViewConfig* view = CurrentView();
    if (m_gameManager) m_gameManager->ActivateInnerView(view && view->usesSteeringWheel);
}

void CameraControl::SetCamera() {
    for (auto& text : cameraNoText)
        if (text) text->text = std::to_string(camViewindex + 1);

    MyBusViewConfig* view = CurrentView();
    if (!view) return;
    const bool cabin = view->usesSteeringWheel;
    const bool normalLevel = DataStorage::bonus_level == -1;

    if (cabin) {
        SetActive(inside_view, true);
        if (camera_view) camera_view->setEnabled(false);
        view->gameObject()->SetActive(true);
        SetActive(driver, false);
        // Clears the look angles, so entering a cabin view, or applying it again, starts straight
        // ahead.
        if (player)
            if (auto* look = player->GetComponentInChildren<CameraCabin>(true)) look->Reset();
    } else {
        // Bonus levels leave the interior, the follow camera's enabled state and the driver as
        // they are; the view's settings below are still handed over.
        if (normalLevel) {
            SetActive(inside_view, false);
            if (camera_view) camera_view->setEnabled(true);
            SetActive(driver, true);
        }
        if (camera_view) {
            // A view without a look-at point is followed at its own object.
            camera_view->SetTarget(view->lookAtPoint ? view->lookAtPoint.get() : view->gameObject());
            camera_view->mode = view->mode;
            camera_view->distance = view->distance;
            camera_view->height = view->height;
            camera_view->minVerticalAngle = view->minVerticalAngle;
            camera_view->minDistance = view->minDistance;
            camera_view->maxDistance = view->maxDistance;
        }
        EngineSound* engine = nullptr;
        // The sound beside the vehicle component is preferred; the bus's children are searched
        // only when that gives none.
        if (vehicleController) engine = vehicleController->gameObject()->GetComponent<EngineSound>();
        if (!engine && player) engine = player->GetComponentInChildren<EngineSound>(true);
        // The choice depends on the camera mode: true for a Fixed view, false for other modes.
        if (engine) engine->Select(view->mode == FollowCamera::Fixed);
    }

    // Runs for both kinds of view, so leaving the cabin hides the two objects again.
    if (player)
        if (auto* dashboard = player->GetComponentInChildren<DashboardConfig>(true)) {
            SetActive(dashboard->LeftCam, cabin);
            SetActive(dashboard->RightCam, cabin);
        }
}

void CameraControl::PickPassengerView() {
    SetActive(driver, true);
}

}  // namespace game
