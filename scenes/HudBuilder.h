#pragma once
// Builds the gameplay screen on a 1280 x 720 reference canvas that grows to the window's longer side (a
// narrower or taller window gets more room between the corners, never less), large and thumb-friendly.
// Every widget hangs from a corner or edge and keeps clear of the bus, which the outside views show in the
// bottom centre, and of the other widgets (tests/scenes/HudLayoutTest checks four window shapes). The status bar
// (clock, XP, fuel, the get-more and unlock offers, the minimap), the controls common to every level, the
// driving controls by scheme, the speed dial, the engine button with its blink, the door buttons, the
// XP pop-ups with their fade, and the six panels in their order. Every button is bound to the operation
// it stands for; buttons named for the dispatcher ("Pause", "Resume", "Home", ...) call
// GameManager.ControlsHandling with their own name.

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace platform {
class Button;
class Canvas;
class EventTrigger;
class Image;
class Minimap;
class RectTransform;
class Slider;
class Text;
}  // namespace platform

namespace game {

class CameraControl;
class DoorsHandling;
class GameManager;
class MapView;
class ObjectiveLine;
class SoundManager;
class VehicleControl;

class HudBuilder {
public:
    // The components the widgets call.
    struct Targets {
        GameManager* manager = nullptr;
        VehicleControl* vehicle = nullptr;
        CameraControl* camera = nullptr;
        DoorsHandling* doors = nullptr;
        SoundManager* sound = nullptr;
    };

    // What the level components are filled from.
    struct Hud {
        platform::Canvas* canvas = nullptr;
        // Status bar.
        platform::Text* timer = nullptr;
        platform::Text* xpText = nullptr;
        platform::GameObject* fuelPanel = nullptr;
        platform::Image* fuelGauge = nullptr;
        platform::Button* getMoreTime = nullptr;
        platform::Button* getMoreFuel = nullptr;
        platform::Button* unlockMap = nullptr;
        platform::Canvas* minimapCanvas = nullptr;
        // The unlock offer's own canvas, drawn while the small map is.
        platform::Canvas* mapOfferCanvas = nullptr;
        platform::Minimap* minimap = nullptr;
        // The map's home placement in the overlay (it carries the map component).
        platform::RectTransform* minimapHome = nullptr;
        // A tap on the small map; the full map of the outside views.
        platform::Button* minimapButton = nullptr;
        MapView* mapView = nullptr;
        platform::GameObject* freeModeBanner = nullptr;
        ObjectiveLine* objective = nullptr;
        // Controls.
        platform::GameObject* genericControls = nullptr;
        platform::GameObject* vehicleControls = nullptr;
        std::vector<platform::GameObject*> controls;
        platform::GameObject* seatBelt = nullptr;
        // [0] hazard, [1] left indicator, [2] right indicator.
        std::vector<platform::Button*> indicatorButtons;
        platform::Text* cameraNumber = nullptr;
        platform::Text* speedText = nullptr;
        platform::Image* steeringWheel = nullptr;
        std::vector<platform::GameObject*> gearMarks;  // [0] forward, [1] reverse
        platform::GameObject* engine = nullptr;
        std::vector<platform::GameObject*> doorButtons;  // [0] open, [1] close
        platform::Image* rpmBar = nullptr;
        platform::Text* gearText = nullptr;
        platform::GameObject* speedNeedle = nullptr;
        // Pop-ups.
        std::vector<platform::GameObject*> gains, losses;  // [0] frame, [1] to [3] texts
        platform::GameObject* cashMessage = nullptr;
        platform::GameObject* seatBeltMessage = nullptr;
        platform::GameObject* wrongDirectionMessage = nullptr;
        // Panels.
        platform::GameObject* dialogues = nullptr;
        std::vector<platform::Button*> steeringChoice;  // "0", "1", "2"
        platform::Button* unlockTilt = nullptr;
        platform::Button* unlockSteering = nullptr;
        std::vector<platform::GameObject*> drivingArrows;  // [0] automatic, [1] gear lever
        std::vector<platform::GameObject*> audioSliders;   // [0] music, [1] sound
        platform::Slider* musicSlider = nullptr;
        platform::Slider* soundSlider = nullptr;
        std::vector<platform::Image*> audioIcons;  // [0] music, [1] sound
        platform::Button* doubleReward = nullptr;
        // Result figures: [0] failure panel, [1] completion panel.
        std::vector<platform::Text*> distance, time, earnedCash, xp, bonus, totalCash;
        // Objects hidden in bonus levels, and those of one mode only.
        std::vector<platform::GameObject*> normalLevelObjects, careerModeObjects, freeModeObjects;
    };

    // Sprite names of a steering choice button when not chosen / chosen.
    static constexpr const char* kChoiceOff = "choice_off";
    static constexpr const char* kChoiceOn = "choice_on";
    // Lit and unlit sprites of the hazard, left and right indicator buttons, in that order.
    static const std::vector<std::string>& IndicatorSprites();

    static Hud Build(const Targets& targets);
};

}  // namespace game
