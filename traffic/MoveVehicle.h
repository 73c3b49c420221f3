#pragma once
// Slides its object along its own forward axis at 2 units per second and back again; the vehicle selection
// screen drives the shown bus into view with it. A full forward run lasts 2 s (about 4 units); a backward
// run undoes the travel time gathered, returning the object to where it started. With both flags set the
// two moves cancel each frame.

#include "platform/core/Component.h"

namespace game {

class MoveVehicle : public platform::Component {
public:
    // Moves forward while set; cleared once 2 s of forward travel have gathered.
    bool forward = false;
    // Moves backward while set; cleared once the travel time is used up.
    bool back = false;
    // Travel time in seconds: grows while moving forward, shrinks while moving back.
    float time = 0.0f;

    // The forward move first, then the backward one, each by 2 units/s × frame time.
    void Update() override;
};

}  // namespace game
