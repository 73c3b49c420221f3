#pragma once
// The input adapter: turns two pedal demands into the vehicle's throttle and brake inputs, once per physics
// step, so one pedal both brakes and drives in its own direction. With v the vehicle's signed speed (m/s)
// and f, r the demands limited to 0..1:
//   v > 0.1            throttle f, brake r
//   else r > 0.1       throttle -r, brake 0          (reverse once (almost) stopped)
//   else f <= 0.1      throttle 0, brake 0
//   else               throttle f, brake 0, but throttle 0 and brake f while v < -0.1
// It is switched on and off with setEnabled(); while off it writes nothing, so the game can write the
// vehicle's inputs directly. It drives the VehicleController on its own object (or the nearest parent).

#include "platform/core/Core.h"

namespace platform {

class VehicleController;

class VehicleInput : public Component {
public:
    // Forward pedal, 0..1.
    float forwardDemand = 0.0f;
    // Reverse pedal, 0..1.
    float reverseDemand = 0.0f;

    // The vehicle driven, found on first use.
    VehicleController* vehicle();

    void FixedUpdate() override;
    void OnAfterClone(const CloneMap& map) override { map.Remap(vehicle_); }

private:
    Ref<VehicleController> vehicle_;
};

}  // namespace platform
