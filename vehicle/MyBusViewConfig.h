#pragma once
// One camera view of a bus. The bus's child "CameraView" holds one child per view, in view order, each
// carrying one MyBusViewConfig; CameraControl collects them when the scene starts.
//
// Filling the views (scene builder): AddStandardViews gives a bus the three views every bus carries, in
// this order, and returns them for tuning:
//   "ChaseView"  mode 1 (smooth follow), distance 11, height 5, the object at the bus's centre
//   "HighView"   mode 1, distance 16, height 9
//   "CabinView"  usesSteeringWheel, the object at the driver's eyes, holding "CabinYaw" (turned sideways)
//                and under it "CabinEyes" with the CameraCabin look-around
// More views: AddView, then set the fields. Mode 0 (fixed) places the camera on lookAtPoint (or the view's
// object) and selects the inside engine sound; modes 1 and 2 the outside one.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

namespace game {

class MyBusViewConfig : public platform::Component {
public:
    // Follow camera mode: 0 fixed, 1 smooth follow, 2 orbit.
    int mode = 0;
    // A cabin view: the follow camera is switched off and CameraCabin looks around from the seat.
    bool usesSteeringWheel = false;
    // Camera target; when unset the view's own object is the target.
    platform::Ref<platform::GameObject> lookAtPoint;
    // Follow distance and height, metres.
    float distance = 11.0f;
    float height = 5.0f;
    // Orbit minimum vertical angle (degrees) and range (metres).
    float minVerticalAngle = 2.0f;
    float minDistance = 7.5f;
    float maxDistance = 15.0f;

    // Adds a view as the last child of the bus's "CameraView" (made when missing), at localPosition in the
    // bus's axes.
    static MyBusViewConfig* AddView(platform::GameObject& bus, std::string name,
                                    platform::Vector3 localPosition);
    // Adds the chase, high and cabin views (above); eyePosition is the driver's eye point in the bus's axes.
    static std::vector<MyBusViewConfig*> AddStandardViews(platform::GameObject& bus,
                                                          platform::Vector3 eyePosition);
};

}  // namespace game
