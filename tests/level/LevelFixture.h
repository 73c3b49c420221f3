/*
 * Builds a complete playable level in code and gives tests direct pointers to its parts.
 * CreateLevel makes the ground and bus first, then the event object, HUD and panels, and wires
 * them together under one activation hold; Build adds the first frame. Tests then advance time
 * with Step and look at results through the small query helpers. Many lookups go by child
 * position, so the order in which objects are created is part of the contract between this code
 * and the tests.
 */
#pragma once
// The smallest gameplay level the level-play tests need: a bus (tag "Player") standing on flat ground with
// its odometer, and the "EventHandling" object with the level controller and its companions, wired to the
// HUD widgets and panels they switch. Set the DataStorage run fields first, then Build(); Build runs one
// frame so every Start has run. Members are public so table-driven cases can reach them.

#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/FuelHandling.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "level/ResultShow.h"
#include "level/TimeSystem.h"
#include "level/XPHandling.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/TestScene.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/VehicleControl.h"

namespace game {

// The pointers are null until CreateLevel runs and are replaced each time it runs again, so a
// pointer copied from an earlier level must not be used after a rebuild.
class LevelFixture : public GameTest {
public:
    // Fifty frames a second: Step(0.5f) runs about 25 frames.
    static constexpr float kFrame = 0.02f;
    // The text the clock shows before it first runs.
    static constexpr const char* kSceneTimerText = "--:--";

    platform::GameObject* events = nullptr;
    GameManager* gm = nullptr;
    TimeSystem* clock = nullptr;
    FuelHandling* fuel = nullptr;
    ResultShow* result = nullptr;
    XPHandling* xp = nullptr;
    MessagePopUp* popups = nullptr;
    VehicleControl* control = nullptr;
    SoundManager* sound = nullptr;

    platform::GameObject* bus = nullptr;
    platform::VehicleController* vehicle = nullptr;
    platform::EngineSound* engineSound = nullptr;
    DistanceCalculation* odometer = nullptr;

    platform::Text* timerText = nullptr;
    platform::Text* xpText = nullptr;
    platform::Image* fuelGauge = nullptr;
    platform::GameObject* dialogues = nullptr;
    platform::GameObject* engineButton = nullptr;
    platform::Canvas* minimapCanvas = nullptr;

    // Odometer 0 at the start; the limits and completion cash of career levels 0..9.
    std::vector<float> timeLimits = std::vector<float>(10, 90.0f);
    // Kilometres, while the odometer counts metres; a test that changes these lists must do so
    // before the level is built, as they are read then.
    std::vector<float> fuelKm = std::vector<float>(10, 2.0f);
    std::vector<int> completionCash = std::vector<int>(10, 2000);

    void Build() {
        CreateLevel();
        platform::Engine::Tick(kFrame);
    }
    // The objects alone, for a scene builder.
    void CreateLevel() {
        // The hold lasts until the end of this function. It spans both builders because components
        // are added first and receive their references many lines later.
        platform::ActivationHold hold;
        BuildBus();
        BuildEventHandling();
    }

    void Step(float seconds) { platform::Engine::RunSeconds(seconds, kFrame); }

    // The index follows the creation order in BuildEventHandling: 0 pause, 1 offer, 2 failed, 3
    // complete, 4 career complete, 5 rating.
    platform::GameObject* Panel(int i) const { return dialogues->transform().GetChild(i)->gameObject(); }
    // Looks at the panel's own flag, not at its parents.
    bool PanelShown(int i) const { return Panel(i)->activeSelf(); }
    bool Shown(const platform::Ref<platform::Button>& b) const { return b->gameObject()->activeSelf(); }
    platform::GameObject* Child(const platform::Ref<platform::GameObject>& g, int i) const {
        return g->transform().GetChild(i)->gameObject();
    }
    // Text of figure list[index] of the result panels.
    static std::string Figure(const std::vector<platform::Ref<platform::Text>>& list, int index) {
        return list[index]->text;
    }
    // Works only for figures made with a highlight, which are the earned and total cash; the
    // highlight is their first child.
    static platform::GameObject* Highlight(const std::vector<platform::Ref<platform::Text>>& list,
                                           int index) {
        return list[index]->transform().GetChild(0)->gameObject();
    }
    bool ClockRunning() const { return clock->check; }

protected:
    static platform::GameObject* Make(const std::string& name, platform::GameObject* parent,
                                      bool active = true) {
        // A null parent makes a root object. Children are found by position later, so calls to
        // Make under one parent must keep their order.
        platform::GameObject* g = platform::GameObject::Create(name, parent ? &parent->transform() : nullptr);
        g->SetActive(active);
        return g;
    }
    static platform::Ref<platform::Button> MakeButton(const std::string& name, platform::GameObject* parent,
                                                      bool active) {
        platform::GameObject* g = Make(name, parent, active);
        g->AddComponent<platform::Image>();
        return g->AddComponent<platform::Button>();
    }
    static platform::Ref<platform::Text> MakeText(const std::string& name, platform::GameObject* parent,
                                                  bool withHighlight = false) {
        platform::GameObject* g = Make(name, parent);
        auto* t = g->AddComponent<platform::Text>();
        // Created hidden, so a test can tell when the highlight is switched on.
        if (withHighlight) Make(name + "Highlight", g, false);
        return t;
    }
    // A fade-out clip, as the pop-ups carry.
    static void AddFade(platform::GameObject* g) {
        auto* anim = g->AddComponent<platform::Animation>();
        // Without this the fade could start by itself instead of when the message is shown.
        anim->playAutomatically = false;
        platform::AnimationClip fade;
        fade.name = "Fade";
        fade.length = 2.0f;
        // Alpha goes from 1 to 0 over 2 s, the same span as the clip length, so the fade ends with
        // the clip.
        fade.tracks.push_back({"", platform::AnimatedProperty::Alpha, {{0.0f, 1.0f}, {2.0f, 0.0f}}});
        anim->AddClip(fade);
    }

    void BuildBus() {
        platform::GameObject* ground = Make("Ground", nullptr);
        ground->setLayer(platform::Layers::NameToLayer("Road"));
        // The box is 1 high and centred at -0.5, which puts its top at height 0; the bus is placed
        // 0.2 above that.
        ground->transform().setPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->setSize({400.0f, 1.0f, 400.0f});
        bus = TestScene::BuildBus(TestScene::CityBus(), {0.0f, 0.2f, 0.0f});
        vehicle = bus->GetComponent<platform::VehicleController>();
        engineSound = bus->GetComponent<platform::EngineSound>();
        odometer = bus->AddComponent<DistanceCalculation>();
    }

    // Adds the components first, then creates the widgets each one needs and hands them over. The
    // positions of panels, controls and offers set here are the ones the tests and the level code
    // look up by number.
    void BuildEventHandling() {
        platform::GameObject* hud = Make("HUD", nullptr);
        hud->AddComponent<platform::Canvas>();

        events = Make("EventHandling", nullptr);
        control = events->AddComponent<VehicleControl>();
        sound = events->AddComponent<SoundManager>();
        clock = events->AddComponent<TimeSystem>();
        result = events->AddComponent<ResultShow>();
        xp = events->AddComponent<XPHandling>();
        popups = events->AddComponent<MessagePopUp>();
        gm = events->AddComponent<GameManager>();

        clock->required_time = timeLimits;
        timerText = MakeText("Timer", hud).get();
        // A known placeholder makes it visible whether the clock has written its text yet.
        timerText->text = kSceneTimerText;
        clock->timer = timerText;

        platform::GameObject* gauge = Make("FuelGauge", hud);
        fuelGauge = gauge->AddComponent<platform::Image>();
        // The tests read fillAmount, which has a meaning for a filled image.
        fuelGauge->type = platform::Image::Type::Filled;
        fuel = gauge->AddComponent<FuelHandling>();
        fuel->total_distance = fuelKm;
        gm->fuel_handling = fuel;

        platform::GameObject* map = Make("Minimap", hud);
        minimapCanvas = map->AddComponent<platform::Canvas>();
        // Starts disabled, so a test that finds it enabled knows the engine toggle did it.
        minimapCanvas->setEnabled(false);
        gm->minimapUI = minimapCanvas;

        gm->generic_controls = Make("GenericControls", hud);
        // Must be child 0 of the generic controls, which career levels show and bonus levels hide.
        Make("MapButton", gm->generic_controls.get());
        gm->vehicle_controls = Make("VehicleControls", hud);
        // A steering choice switches positions 1 to 5, so these children must exist in this order.
        for (int i = 0; i < 9; ++i) Make("Control" + std::to_string(i), gm->vehicle_controls.get());
        for (int i = 0; i < 2; ++i) gm->controls.push_back(Make("OutsideControl" + std::to_string(i), hud));

        dialogues = Make("Dialogues", hud);
        gm->dialogues = dialogues;
        const char* panels[] = {"Pause", "Offer", "Failed", "Complete", "CareerComplete", "RateUs"};
        // The array order defines the panel numbers used by ActivePanel and Panel; a new panel
        // belongs at the end. All start hidden.
        for (const char* name : panels) Make(name, dialogues, false);
        // The clock offer must come before the fuel offer, because they are told apart as children
        // 0 and 1.
        Make("TimesUpOffer", Panel(1), false);
        Make("FuelEmptyOffer", Panel(1), false);

        platform::GameObject* pause = Panel(0);
        for (const char* name : {"Buttons", "Tilt", "Wheel"})
            gm->pause_btns.push_back(MakeButton(name, pause, false));
        gm->pause_btn_unpressed = "choice_off";
        gm->pause_btn_pressed = "choice_on";
        for (const char* name : {"AutoArrow", "LeverArrow"})
            gm->driving_selection_arrow.push_back(Make(name, pause));
        for (const char* name : {"MusicSlider", "SoundSlider"})
            gm->music_sound_slider.push_back(Make(name, pause, false));

        // The ten career and three bonus roots start hidden, so a visible one was opened by the
        // level controller. The normal, career and free-mode objects start visible, so there it is
        // hiding that has to be done.
        platform::GameObject* levelsRoot = Make("Levels", nullptr);
        for (int i = 0; i < 10; ++i)
            gm->levels.push_back(Make("Level" + std::to_string(i), levelsRoot, false));
        for (int i = 0; i < 3; ++i)
            gm->bonus_level.push_back(Make("Bonus" + std::to_string(i), levelsRoot, false));
        for (int i = 0; i < 2; ++i)
            gm->normalLevelObjects.push_back(Make("Normal" + std::to_string(i), levelsRoot));
        gm->careerModeObjects.push_back(Make("CareerOnly", levelsRoot));
        gm->freeModeObjects.push_back(Make("FreeOnly", levelsRoot));

        engineButton = Make("EngineStart", hud);
        // The low alpha is on purpose: starting the engine is expected to raise it to 1 and keep
        // the colour.
        engineButton->AddComponent<platform::Image>()->color = {0.2f, 0.9f, 0.3f, 0.4f};
        engineButton->AddComponent<platform::Animation>();
        // Child 0 of the button, hidden until the engine runs.
        Make("Running", engineButton, false);
        gm->engine_start = engineButton;

        gm->GetMoreTimeButton = MakeButton("GetMoreTime", hud, false);
        gm->GetMoreFuelButton = MakeButton("GetMoreFuel", hud, false);
        gm->unlockMapButton = MakeButton("UnlockMap", hud, false);
        gm->unlockTiltButton = MakeButton("UnlockTilt", pause, false);
        gm->unlockSteeringButton = MakeButton("UnlockSteering", pause, false);
        gm->doubleYourRewardButton = MakeButton("DoubleReward", Panel(3), true);

        result->level_complete_cash = completionCash;
        // Pass 0 fills the failed panel and pass 1 the completed one, so every figure list has the
        // failed level at index 0 and the completed level at index 1.
        for (int i = 0; i < 2; ++i) {
            platform::GameObject* panel = Panel(i == 0 ? 2 : 3);
            result->distance.push_back(MakeText("Distance", panel));
            result->time.push_back(MakeText("Time", panel));
            result->earned_cash.push_back(MakeText("Earned", panel, true));
            result->xp.push_back(MakeText("XP", panel));
            result->bonus.push_back(MakeText("Bonus", panel));
            result->total_cash.push_back(MakeText("Total", panel, true));
        }

        xpText = MakeText("XPCounter", hud).get();
        xp->xp_text = xpText;
        platform::GameObject* messages = Make("Messages", hud);
        // Four gain and four loss messages, each hidden and with its own fade; the cash, seat belt
        // and wrong-way messages below have none.
        for (int i = 0; i < 4; ++i) {
            platform::GameObject* g = Make("Gain" + std::to_string(i), messages, false);
            AddFade(g);
            popups->positive_points_msg.push_back(g);
        }
        for (int i = 0; i < 4; ++i) {
            platform::GameObject* g = Make("Loss" + std::to_string(i), messages, false);
            AddFade(g);
            popups->negative_points_msg.push_back(g);
        }
        popups->cash_message = Make("Cash", messages, false);
        popups->seat_belt_message = Make("SeatBelt", messages, false);
        popups->wrongDirection_message = Make("WrongWay", messages, false);
    }
};

}  // namespace game
