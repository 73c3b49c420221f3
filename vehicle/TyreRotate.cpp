#include "vehicle/TyreRotate.h"

#include "platform/core/Transform.h"

namespace game {

// A fixed step per frame, so the spin follows the frame rate; it is only decoration.
void TyreRotate::Update() {
    transform().Rotate(platform::Vector3::forward(), -10.0f, platform::Transform::Space::Self);
}

}  // namespace game
