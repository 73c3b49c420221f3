#pragma once
// A light source: the sun (Directional, shining along its object's forward axis), a lamp that lights all
// around it (Point) or a beam (Spot, a cone along the forward axis). The game switches lamps on and off by
// enabling the component or activating its object.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Light : public Component {
public:
    enum class Type { Directional, Point, Spot };

    Type type = Type::Point;
    Color color = Color::white();
    // Brightness multiplier of the colour.
    float intensity = 1.0f;
    // Reach of point and spot lights in metres; nothing is lit beyond it.
    float range = 10.0f;
    // Full opening angle of a spot light's cone in degrees.
    float spotAngle = 30.0f;
    // Whether a directional light casts shadows.
    bool shadows = false;

    // Direction the light travels (world), for directional and spot lights.
    Vector3 direction() const;
};

}  // namespace platform
