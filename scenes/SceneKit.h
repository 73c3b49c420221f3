#pragma once
// The small pieces every scene builder puts together: static boxes with a look and a collider, trigger
// volumes, plain visuals, and widgets placed on a 1280 x 720 reference canvas. A widget's place is given
// by the corner or edge of its parent it hangs from (the anchor, also its pivot) and an offset from there in
// reference pixels, so the HUD keeps to its corners on any window shape.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
class Button;
class EventTrigger;
class Slider;
class Image;
class Text;
}  // namespace platform

namespace game {

class SceneKit {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // ---- world ----
    // One shared material per colour.
    static MaterialPtr Paint(platform::Color colour, bool glowing = false);
    // A drawn mesh on a new object under parent at a local placement (no collider).
    static platform::GameObject* Visual(const std::string& name, platform::Transform* parent,
                                        platform::Vector3 localPosition, std::shared_ptr<platform::Mesh> mesh,
                                        MaterialPtr material);
    // One mesh of several boxes (centre, full size) in the object's own axes: many small marks as one
    // drawing.
    static std::shared_ptr<platform::Mesh> Boxes(
        const std::vector<std::pair<platform::Vector3, platform::Vector3>>& boxes);
    // A static drawn box with a solid collider: centre and full size in metres, turned yawDegrees, on layer.
    static platform::GameObject* Solid(const std::string& name, platform::Transform* parent,
                                       platform::Vector3 centre, platform::Vector3 size, int layer,
                                       platform::Color colour, float yawDegrees = 0.0f);
    // A box whose top lies at topY, spanning x0..x1 and z0..z1 (world axes), depth metres thick.
    static platform::GameObject* Slab(const std::string& name, platform::Transform* parent, float x0,
                                      float z0, float x1, float z1, float topY, float depth, int layer,
                                      platform::Color colour);
    // An invisible trigger box at a local placement under parent.
    static platform::GameObject* TriggerBox(const std::string& name, platform::Transform* parent,
                                            platform::Vector3 localCentre, platform::Vector3 size, int layer);
    static platform::Quaternion Heading(float degrees) {
        return platform::Quaternion::Euler(0.0f, degrees, 0.0f);
    }

    // ---- widgets ----
    // Where a widget hangs in its parent: (0, 0) lower-left, (1, 1) upper-right, (0.5, 0.5) centre.
    using Anchor = platform::Vector2;
    static constexpr Anchor kLowerLeft{0.0f, 0.0f}, kLowerRight{1.0f, 0.0f}, kUpperLeft{0.0f, 1.0f},
        kUpperRight{1.0f, 1.0f}, kCentre{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f},
        kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f};
    // A widget of size (reference pixels) hanging from anchor, moved by offset (positive is up and right).
    static platform::GameObject* Widget(const std::string& name, platform::Transform* parent, Anchor anchor,
                                        platform::Vector2 offset, platform::Vector2 size);
    // A widget covering its whole parent.
    static platform::GameObject* Fill(const std::string& name, platform::Transform* parent);
    static platform::Image* AddImage(platform::GameObject* g, platform::Color colour,
                                     const std::string& sprite = "");
    static platform::Text* AddText(platform::GameObject* g, const std::string& text, int fontSize,
                                   platform::Color colour = platform::Color::white());
    // A plain label widget.
    static platform::Text* Label(const std::string& name, platform::Transform* parent, Anchor anchor,
                                 platform::Vector2 offset, platform::Vector2 size, const std::string& text,
                                 int fontSize);
    // A button with a picture and a label child named "Label", calling onClick.
    static platform::Button* MakeButton(const std::string& name, platform::Transform* parent, Anchor anchor,
                                        platform::Vector2 offset, platform::Vector2 size,
                                        const std::string& label, platform::Color colour,
                                        std::function<void()> onClick);
    // A widget that acts while held: down on pointer down, up on pointer up (a pedal, a steering button).
    static platform::EventTrigger* MakeHoldButton(const std::string& name, platform::Transform* parent,
                                                  Anchor anchor, platform::Vector2 offset,
                                                  platform::Vector2 size, const std::string& label,
                                                  platform::Color colour, std::function<void()> down,
                                                  std::function<void()> up);

    // A slider on a dark track: a fill of the given colour as wide as the value's share, and a white handle
    // of handleSize that travels an area inset by half its width, so it stays on the track at both ends.
    static platform::Slider* MakeSlider(const std::string& name, platform::Transform* parent, Anchor anchor,
                                        platform::Vector2 offset, platform::Vector2 size,
                                        platform::Vector2 handleSize, platform::Color fillColour);

    // Forgets the shared materials (a fresh launch).
    static void Reset();
};

}  // namespace game
