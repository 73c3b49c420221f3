#pragma once
// Spins a decorative object (a showroom tyre) by a fixed step per frame.

#include "platform/core/Component.h"

namespace game {

class TyreRotate : public platform::Component {
public:
    // Turns the object 10 degrees per frame about its own forward axis, negative sense.
    void Update() override;
};

}  // namespace game
