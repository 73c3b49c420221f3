/*
 * Reads the direction from the transform at each call, caching nothing.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"

namespace platform {

Vector3 Light::direction() const {
    return transform().forward();
}

}  // namespace platform
