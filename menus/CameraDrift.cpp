/*
 * Moves its object around a circle at fixed height, turning it to the centre after each move.
 * Start places it once, so the view is right even when LateUpdate holds it still.
 */
#include "menus/CameraDrift.h"

#include <cmath>

#include "platform/core/Core.h"
#include "platform/render/RenderQuality.h"

namespace game {

void CameraDrift::Start() { Place(); }

void CameraDrift::LateUpdate() {
    if (platform::RenderQuality::Current() == platform::QualityPreset::Low) return;
    // Wrapping at 360 keeps the angle small, so float steps stay precise in a menu left open.
    angle = std::fmod(angle + degreesPerSecond * platform::Time::deltaTime(), 360.0f);
    Place();
}

void CameraDrift::Place() {
    const float a = angle * 3.14159265f / 180.0f;
    // Angle 0 lies on the +z side of the centre and 90 on the +x side.
    transform().setPosition(centre + platform::Vector3{std::sin(a) * radius, height, std::cos(a) * radius});
    transform().LookAt(centre);
}

}  // namespace game
