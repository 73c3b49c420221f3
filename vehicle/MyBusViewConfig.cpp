/*
 * Builds camera views as children of a bus. AddView creates one object and its component, and
 * AddStandardViews calls it three times and then sets the fields that differ from the defaults.
 * Child order is view order, so the order of the calls matters.
 */
#include "vehicle/MyBusViewConfig.h"

#include "platform/core/Core.h"
#include "vehicle/CameraCabin.h"

using namespace platform;

namespace game {

MyBusViewConfig* MyBusViewConfig::AddView(GameObject& bus, std::string name, Vector3 localPosition) {
    Transform* list = bus.transform().Find("CameraView");
    if (!list) list = &GameObject::Create("CameraView", &bus.transform())->transform();
    GameObject* view = GameObject::Create(std::move(name), list);
    // The position is converted to world space, so the view lands at localPosition in the bus's
    // axes whatever the pose of "CameraView" itself.
    view->transform().SetPositionAndRotation(bus.transform().TransformPoint(localPosition),
                                             bus.transform().rotation());
    return view->AddComponent<MyBusViewConfig>();
}

// Existing views are not looked for, so a second call on the same bus appends three more.
std::vector<MyBusViewConfig*> MyBusViewConfig::AddStandardViews(GameObject& bus, Vector3 eyePosition) {
    MyBusViewConfig* chase = AddView(bus, "ChaseView", Vector3{0, 0, 0});
    chase->mode = 1;

    MyBusViewConfig* high = AddView(bus, "HighView", Vector3{0, 0, 0});
    high->mode = 1;
    high->distance = 16.0f;
    high->height = 9.0f;

    MyBusViewConfig* cabin = AddView(bus, "CabinView", eyePosition);
    cabin->usesSteeringWheel = true;
    GameObject* yaw = GameObject::Create("CabinYaw", &cabin->transform());
    GameObject::Create("CabinEyes", &yaw->transform())->AddComponent<CameraCabin>();
    return {chase, high, cabin};
}

}  // namespace game
