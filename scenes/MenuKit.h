#pragma once
// The pieces the menu scenes share: their canvas and backdrop, the look of their panels, buttons that call
// a screen's dispatcher by their own name, sliders, the click channel, and the music manager that the first
// scene creates and every later one finds.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "scenes/SceneKit.h"

namespace platform {
class AudioClipLibrary;
class Button;
class Slider;
class Text;
}  // namespace platform

namespace game {

class MenuKit {
public:
    using K = SceneKit;
    // Palette of the menus.
    static constexpr platform::Color kNight{0.10f, 0.13f, 0.20f, 1.0f}, kPanel{0.13f, 0.17f, 0.25f, 1.0f},
        kGreen{0.20f, 0.62f, 0.32f, 1.0f}, kBlue{0.20f, 0.45f, 0.80f, 1.0f}, kAmber{0.92f, 0.62f, 0.12f, 1.0f},
        kRed{0.78f, 0.22f, 0.20f, 1.0f}, kGrey{0.32f, 0.36f, 0.44f, 1.0f}, kGold{0.98f, 0.80f, 0.25f, 1.0f};

    // The scene's canvas root ("Menu") and its event system.
    static platform::GameObject* Canvas(const std::string& name = "Menu", bool opaqueBackdrop = true);
    // A panel (hidden when active is false) centred on the canvas.
    static platform::GameObject* Panel(const std::string& name, platform::Transform* parent, platform::Vector2 size,
                                       bool active);
    // A button named name whose click calls dispatch(name).
    static platform::Button* Dispatch(const std::string& name, platform::Transform* parent, K::Anchor anchor,
                                      platform::Vector2 offset, platform::Vector2 size, const std::string& label,
                                      platform::Color colour, const std::function<void(const std::string&)>& dispatch);
    // A 0..1 slider with a fill and a handle.
    static platform::Slider* MakeSlider(const std::string& name, platform::Transform* parent, K::Anchor anchor,
                                        platform::Vector2 offset, platform::Vector2 size);
    // Two audio sources (element 1 is the menus' effects channel) under parent, and the click clip.
    static std::vector<platform::Ref<platform::AudioSource>> ClickChannels(platform::Transform* parent);
    static platform::AudioClipPtr ClickClip();
    // The notice of cash paid in ("cash_pickup"), or null when the generated clips are missing.
    static platform::AudioClipPtr CashClip();

    // Where the generated clips are (empty for silence); set once by the scene registration.
    static void SetSoundsFolder(const std::string& folder);
    // The generated clips, or null when there are none.
    static const platform::AudioClipLibrary* Sounds();
    // The music manager with one looping source per music clip and an entry per scene, when none is alive.
    static void EnsureMusicManager();
    // A camera looking from position towards target.
    static platform::GameObject* CameraAt(platform::Vector3 position, platform::Vector3 target);
};

}  // namespace game
