#pragma once
// The simple control set of a scene that drives a bus without VehicleControl: two widgets write a whole
// throttle and steering (-1, 0 or 1) straight into the vehicle physics component, its input adapter off.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

class VehicleControls : public platform::Component {
public:
    // The vehicle driven.
    platform::Ref<platform::GameObject> vehicle;
    // Set in the scene; kept for the scene data, it changes nothing.
    bool editor_input = false;
    // Throttle and steering, -1, 0 or 1.
    int race = 0;
    int steer = 0;

    // Switches the vehicle's input adapter off and takes its vehicle physics component.
    void Start() override;
    // Writes race and steer into the vehicle physics component.
    void Update() override;
    // Called by the widgets with -1, 0 or 1.
    void Acceleration(int value) { race = value; }
    void Steering(int value) { steer = value; }

private:
    platform::Ref<platform::VehicleController> controller_;
};

}  // namespace game
