#pragma once
// The look of the route line: the GameManager's line template, which the route components copy, dressed as
// a narrow ribbon lying flat just above the road, blue with white chevrons that flow toward the objective.
// The route components lay the points at their fixed line height; the ribbon's material lowers the drawn
// strip onto the road.

#include <memory>

namespace platform {
class LineRenderer;
class Texture;
}  // namespace platform

namespace game {

class RouteRibbon {
public:
    // Width on the road, metres, once a route copy applies its width multiplier.
    static constexpr float kWidth = 1.6f;
    // The width multiplier the route copies apply.
    static constexpr float kCopyWidthMultiplier = 10.0f;
    // Height of the drawn ribbon above the road, metres.
    static constexpr float kHeightOnRoad = 0.07f;
    // Chevrons in one repeat of the texture (a repeat spans 12.5 m of route at the copies' tiling).
    static constexpr int kChevronsPerRepeat = 5;
    // Texture repeats per second the chevrons flow by (negative: toward the end of the line).
    static constexpr float kFlow = -0.2f;
    // The material float the renderer lifts lines by.
    static constexpr const char* kLiftProperty = "_LineLift";

    // Width, flat alignment, tiling, flow and material of the line template.
    static void Dress(platform::LineRenderer& line);
    // The chevron picture: kChevronsPerRepeat chevrons along u pointing to +u, on a blue band across v.
    static std::shared_ptr<platform::Texture> ChevronTexture();
};

}  // namespace game
