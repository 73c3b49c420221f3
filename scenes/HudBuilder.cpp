#include "scenes/HudBuilder.h"

#include <string>

#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/MapView.h"
#include "level/ObjectiveLine.h"
#include "level/SignalAhead.h"
#include "level/ToggleState.h"
#include "platform/input/Screen.h"
#include "traffic/help.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/UI.h"
#include "scenes/SceneKit.h"
#include "vehicle/CameraControl.h"
#include "vehicle/DoorsHandling.h"
#include "vehicle/GearLever.h"
#include "vehicle/PressDepth.h"
#include "vehicle/TiltNote.h"
#include "vehicle/VehicleControl.h"

using namespace platform;

namespace game {

namespace {

using K = SceneKit;

constexpr Color kPanel{0.10f, 0.12f, 0.16f, 0.88f};
// Panels over the driving screen hide what lies under them: a HUD button or the street showing through
// reads as pressable, or as a smudge on the figures. Fully opaque: even 2% let the street's edges show.
constexpr Color kDialog{0.10f, 0.12f, 0.16f, 1.0f};
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};
constexpr Color kBlue{0.20f, 0.48f, 0.85f, 1.0f};
constexpr Color kGreen{0.20f, 0.68f, 0.32f, 1.0f};
constexpr Color kRed{0.82f, 0.22f, 0.20f, 1.0f};
constexpr Color kAmber{0.95f, 0.62f, 0.12f, 1.0f};
constexpr Color kGrey{0.32f, 0.34f, 0.38f, 0.92f};
constexpr Color kGold{0.98f, 0.80f, 0.20f, 1.0f};

// Fades a pop-up out over its last second (3 s in all); it stays active but clear, and takes no pointer.
AnimationClip FadeClip() {
    AnimationClip c;
    c.name = "Fade";
    c.length = 3.0f;
    c.wrapMode = WrapMode::Once;
    AnimationTrack alpha;
    alpha.property = AnimatedProperty::Alpha;
    alpha.keys = {{0.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 0.0f}};
    c.tracks.push_back(alpha);
    AnimationTrack label = alpha;
    label.path = "Text";
    c.tracks.push_back(label);
    return c;
}

AnimationClip BlinkClip() {
    AnimationClip c;
    c.name = "Blink";
    c.length = 1.0f;
    c.wrapMode = WrapMode::Loop;
    AnimationTrack alpha;
    alpha.property = AnimatedProperty::Alpha;
    alpha.keys = {{0.0f, 1.0f}, {0.5f, 0.35f}, {1.0f, 1.0f}};
    c.tracks.push_back(alpha);
    return c;
}

// Moves a top-hung group of widgets down below the help box while the box is drawn over the group's
// columns. The box is in window pixels and the widgets in reference pixels, so whether it reaches the group
// and how far it goes down follow the window's size.
class HelpRoom : public Component {
public:
    // The group's left edge, in reference pixels from the canvas's left edge (from its centre if centred).
    float leftEdge = 0.0f;
    bool centred = false;

    void Update() override {
        auto* rt = GetComponent<RectTransform>();
        Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas) return;
        if (!placed_) {
            restY_ = rt->anchoredPosition.y;
            placed_ = true;
        }
        if (!box_) box_ = Ref<help>(FindObjectOfType<help>());
        const bool shown = box_ && box_->isActiveAndEnabled() && box_->drawn();
        const float scale = canvas->rootCanvas()->ScaleFactor(Screen::size());
        const float left = (centred ? 0.5f * static_cast<float>(Screen::width()) : 0.0f) + leftEdge * scale;
        const bool reaches = shown && scale > 0.0f && left < help::kBox.x + help::kBox.width;
        rt->anchoredPosition.y = restY_ - (reaches ? (help::kBox.y + help::kBox.height) / scale : 0.0f);
    }

private:
    Ref<help> box_;
    bool placed_ = false;
    float restY_ = 0.0f;
};

// Shows another text's words (with a unit after them) on a box of the full map's own HUD; the box is bare
// while they are empty.
class Echo : public Component {
public:
    Ref<Text> from;
    Ref<Text> to;
    std::string unit;

    void LateUpdate() override {
        if (!from || !to) return;
        const std::string& words = from->text;
        to->text = words.empty() ? std::string() : words + unit;
        if (auto* box = GetComponent<Image>(); box && box->enabled() == words.empty()) box->setEnabled(!words.empty());
    }
};

class Maker {
public:
    explicit Maker(const HudBuilder::Targets& t)
        : gm_(t.manager), vc_(t.vehicle), cam_(t.camera), doors_(t.doors), sound_(t.sound) {}

    HudBuilder::Hud Run() {
        GameObject* root = GameObject::Create("HUD");
        root->setLayer(Layers::NameToLayer("UI"));
        h_.canvas = root->AddComponent<Canvas>();
        h_.canvas->referenceResolution = {1280, 720};
        // The layout is made for 1280 x 720; a narrower or taller window gives the spare room to its longer
        // side, so corners never close in on each other.
        h_.canvas->expand = true;
        Transform* r = &root->transform();
        StatusBar(r);
        Generic(r);
        Driving(r);
        Dial(r);
        Engine(r);
        Doors(r);
        Popups(r);
        FullMap(r);
        Dialogues(r);
        return h_;
    }

private:
    // A button calling the dispatcher with its own name.
    Button* Dispatch(const std::string& name, Transform* parent, K::Anchor a, Vector2 at, Vector2 size,
                     const std::string& label, Color colour) {
        Ref<GameManager> gm(gm_);
        return K::MakeButton(name, parent, a, at, size, label, colour, [gm, name] {
            if (gm) gm->ControlsHandling(name);
        });
    }
    template <class C>
    std::function<void()> Call(C* target, void (C::*method)()) {
        Ref<C> ref(target);
        return [ref, method] {
            if (ref) (ref.get()->*method)();
        };
    }
    template <class C>
    std::function<void()> Call(C* target, void (C::*method)(int), int value) {
        Ref<C> ref(target);
        return [ref, method, value] {
            if (ref) (ref.get()->*method)(value);
        };
    }
    // A lamp at the button's left that is lit while isOn holds; with words, the label says ON or OFF too.
    void Toggle(Button* b, const std::string& name, std::function<bool()> isOn, bool words) {
        Transform* t = &b->gameObject()->transform();
        auto* state = b->gameObject()->AddComponent<ToggleState>();
        state->name = name;
        state->isOn = std::move(isOn);
        if (Transform* label = t->Find("Label")) {
            // The words keep clear of the lamp.
            auto* rt = label->gameObject()->GetComponent<RectTransform>();
            rt->anchoredPosition.x = 14.0f;
            rt->sizeDelta.x = -28.0f;
            if (words) state->label = label->gameObject()->GetComponent<Text>();
        }
        GameObject* lamp = K::Widget("StateLamp", t, K::kLeft, {8, 0}, {16, 16});
        state->lamp = K::AddImage(lamp, kGrey, "lamp");
        state->lamp->raycastTarget = false;
    }
    void Depth(EventTrigger* held, PressDepth::Target target) {
        auto* d = held->gameObject()->AddComponent<PressDepth>();
        d->vehicle = vc_;
        d->target = target;
    }
    GameObject* Panel(const std::string& name, Transform* parent) {
        GameObject* p = K::Fill(name, parent);
        K::AddImage(p, kShade);
        p->SetActive(false);
        return p;
    }
    void Frame(Transform* panel, Vector2 size) {
        K::AddImage(K::Widget("Frame", panel, K::kCentre, {0, 0}, size), kDialog, "panel");
    }
    Text* Title(Transform* panel, const std::string& text, float y) {
        return K::Label("Title", panel, K::kCentre, {0, y}, {700, 70}, text, 48);
    }

    void StatusBar(Transform* r) {
        GameObject* bar = K::Fill("StatusBar", r);
        Transform* b = &bar->transform();
        // The clock, its offer and the guidance hang together from the top centre.
        GameObject* centre = K::Fill("TopCentre", b);
        auto* room = centre->AddComponent<HelpRoom>();
        room->leftEdge = -280.0f;
        room->centred = true;
        Transform* tc = &centre->transform();
        GameObject* clock = K::Widget("TimerPanel", tc, K::kTop, {0, -12}, {230, 76});
        K::AddImage(clock, kPanel, "panel");
        h_.timer = K::AddText(K::Fill("Timer", &clock->transform()), "00:00", 48);
        h_.getMoreTime = K::MakeButton("GetMoreTime", tc, K::kTop, {-205, -12}, {150, 64}, "+2:00  (video)",
                                       kAmber, Call(gm_, &GameManager::WatchGetMoreTimeRV));
        h_.getMoreTime->gameObject()->SetActive(false);

        GameObject* xp = K::Widget("XPPanel", b, K::kUpperRight, {-270, -12}, {230, 76});
        K::AddImage(xp, kPanel, "panel");
        K::Label("XPLabel", &xp->transform(), K::kLeft, {14, 0}, {70, 60}, "XP", 34);
        h_.xpText = K::Label("XPText", &xp->transform(), K::kRight, {-14, 0}, {130, 60}, "0", 44);

        // Under the help box while it is shown, in the top-left corner otherwise.
        h_.fuelPanel = K::Widget("FuelPanel", b, K::kUpperLeft, {20, -12}, {300, 126});
        h_.fuelPanel->AddComponent<HelpRoom>()->leftEdge = 20.0f;
        Transform* f = &h_.fuelPanel->transform();
        GameObject* back = K::Widget("FuelBack", f, K::kUpperLeft, {0, 0}, {300, 64});
        K::AddImage(back, kPanel, "panel");
        K::Label("FuelLabel", &back->transform(), K::kUpperLeft, {8, -12}, {70, 40}, "FUEL", 24);
        GameObject* gauge = K::Widget("FuelGauge", &back->transform(), K::kUpperLeft, {82, -14}, {206, 36});
        h_.fuelGauge = K::AddImage(gauge, kGreen, "fuel_bar");
        h_.fuelGauge->type = Image::Type::Filled;
        h_.fuelGauge->fillMethod = Image::FillMethod::Horizontal;
        h_.fuelGauge->fillOrigin = 0;
        h_.getMoreFuel =
            K::MakeButton("GetMoreFuel", f, K::kUpperLeft, {0, -70}, {300, 56}, "More fuel  (video)", kAmber,
                          Call(gm_, &GameManager::WatchGetMoreFuelRV));
        h_.getMoreFuel->gameObject()->SetActive(false);

        // The map's home in the overlay, with the map component: the map's canvas goes onto the cabin
        // display in the cabin view and comes back here (GameManager).
        GameObject* home = K::Widget("MinimapHome", b, K::kUpperRight, {-20, -112}, {240, 150});
        h_.minimapHome = home->GetComponent<RectTransform>();
        h_.minimap = home->AddComponent<Minimap>();
        GameObject* map = K::Widget("Minimap", b, K::kUpperRight, {-20, -112}, {240, 150});
        h_.minimapCanvas = map->AddComponent<Canvas>();
        h_.minimapCanvas->sortingOrder = 1;
        K::AddImage(map, {0.15f, 0.18f, 0.20f, 0.85f}, "minimap");
        // A tap on the map opens the full map (MapView adds the call); in the small layout a tab says so.
        h_.minimapButton = map->AddComponent<Button>();
        GameObject* tab = K::Widget("MapTab", &map->transform(), K::kUpperLeft, {6, -6}, {64, 24});
        K::AddImage(tab, kPanel, "popup")->raycastTarget = false;
        K::AddText(K::Fill("Text", &tab->transform()), "MAP", 18)->raycastTarget = false;
        h_.minimap->smallScreenObjects.emplace_back(tab);
        h_.minimapCanvas->setEnabled(false);
        // The offer to unlock the map lies over the map's lower edge, but in the overlay itself: when the map
        // goes onto the cabin display the offer stays here, where a finger can press it. Its own canvas is
        // drawn while the map's is (the full map keeps them in step), so it never floats where no map is.
        GameObject* offerSlot = K::Fill("MapOfferSlot", b);
        h_.mapOfferCanvas = offerSlot->AddComponent<Canvas>();
        h_.mapOfferCanvas->sortingOrder = 2;
        h_.mapOfferCanvas->setEnabled(false);
        h_.unlockMap = K::MakeButton("UnlockMap", &offerSlot->transform(), K::kUpperRight, {-30, -198},
                                     {220, 56}, "Map  (video)", kAmber, Call(gm_, &GameManager::WatchUnlockMapRV));
        auto* nudge = h_.unlockMap->gameObject()->AddComponent<Animation>();
        nudge->playAutomatically = false;
        nudge->AddClip(BlinkClip());

        // What to do next, and how, under the clock.
        GameObject* guidance = K::Widget("Guidance", tc, K::kTop, {0, -94}, {520, 60});
        auto* line = guidance->AddComponent<ObjectiveLine>();
        GameObject* goal = K::Widget("Objective", &guidance->transform(), K::kTop, {0, 0}, {520, 33});
        K::AddImage(goal, kPanel, "popup")->raycastTarget = false;
        line->objective = K::AddText(K::Fill("Text", &goal->transform()), "", 26);
        line->objectiveBox = goal;
        GameObject* tip = K::Widget("Hint", &guidance->transform(), K::kBottom, {0, 0}, {520, 26});
        K::AddImage(tip, {0.0f, 0.0f, 0.0f, 0.55f}, "popup")->raycastTarget = false;
        line->hint = K::AddText(K::Fill("Text", &tip->transform()), "", 20, kGold);
        line->hintBox = tip;
        h_.objective = line;

        // Right of the objective: the red signal that governs the bus's lane, with the metres to its line.
        GameObject* ahead = K::Widget("SignalAhead", tc, K::kTop, {317, -94}, {104, 60});
        auto* watch = ahead->AddComponent<SignalAhead>();
        GameObject* mark = K::Widget("RedAhead", &ahead->transform(), K::kCentre, {0, 0}, {104, 60});
        K::AddImage(mark, kPanel, "popup")->raycastTarget = false;
        GameObject* head = K::Widget("SignalHead", &mark->transform(), K::kLeft, {8, 0}, {20, 52});
        K::AddImage(head, {0.08f, 0.08f, 0.09f, 1.0f})->raycastTarget = false;
        for (int k = 0; k < 3; ++k) {
            GameObject* lamp = K::Widget("Lamp", &head->transform(), K::kTop, {0, -3.0f - 16.0f * k}, {14, 14});
            K::AddImage(lamp, k == 0 ? Color{1.0f, 0.18f, 0.12f, 1.0f} : Color{0.25f, 0.25f, 0.27f, 1.0f}, "lamp")
                ->raycastTarget = false;
        }
        watch->distance = K::Label("Metres", &mark->transform(), K::kRight, {-6, 0}, {64, 40}, "", 24);
        watch->mark = mark;
        mark->SetActive(false);

        h_.freeModeBanner =
            K::Label("FreeDrive", tc, K::kTop, {0, -96}, {300, 50}, "FREE DRIVE", 32)->gameObject();
        h_.careerModeObjects = {h_.fuelPanel};
        h_.freeModeObjects = {h_.freeModeBanner};
        h_.normalLevelObjects = {h_.fuelPanel, h_.unlockMap->gameObject()};
    }

    void Generic(Transform* r) {
        h_.genericControls = K::Fill("GenericControls", r);
        Transform* g = &h_.genericControls->transform();
        // Child 0 is hidden in bonus levels: the school bus has no wipers or head lights to offer.
        GameObject* features = K::Fill("BusFeatures", g);
        Button* wiper = K::MakeButton("Wiper", &features->transform(), K::kLowerLeft, {20, 385}, {110, 90},
                                      "WIPER", kGrey, Call(vc_, &VehicleControl::BusWiper));
        Button* lights = K::MakeButton("Lights", &features->transform(), K::kLowerLeft, {140, 385}, {110, 90},
                                       "LIGHTS", kGrey, Call(vc_, &VehicleControl::SpotLights));
        Ref<VehicleControl> vc(vc_);
        Toggle(wiper, "WIPER", [vc] { return vc && vc->bus_wiper == 1; }, false);
        Toggle(lights, "LIGHTS", [vc] { return vc && vc->spot_light; }, false);
        Dispatch("Pause", g, K::kUpperRight, {-20, -12}, {96, 90}, "II", kGrey);
        Button* view = K::MakeButton("CameraButton", g, K::kUpperRight, {-126, -12}, {120, 90}, "VIEW 1",
                                     kGrey, Call(cam_, &CameraControl::ChangeView));
        // The view's number alone read as a score: "VIEW" over it says what the button changes.
        Transform* number = view->gameObject()->transform().Find("Label");
        auto* numberRect = number->gameObject()->GetComponent<RectTransform>();
        numberRect->anchorMax = {1.0f, 0.62f};
        h_.cameraNumber = number->gameObject()->GetComponent<Text>();
        GameObject* caption = K::Fill("Caption", &view->gameObject()->transform());
        caption->GetComponent<RectTransform>()->anchorMin = {0.0f, 0.52f};
        K::AddText(caption, "VIEW", 22);
        GameObject* indicators = K::Fill("Indicators", g);
        Transform* ind = &indicators->transform();
        // Above the steering controls, in reach of the left thumb.
        Button* left = K::MakeButton("LeftIndicator", ind, K::kLowerLeft, {20, 305}, {110, 75}, "<", kAmber,
                                     Call(vc_, &VehicleControl::LeftIndicator));
        Button* hazard = K::MakeButton("Hazard", ind, K::kLowerLeft, {140, 305}, {110, 75}, "HAZARD", kRed,
                                       Call(vc_, &VehicleControl::Alert));
        Button* right = K::MakeButton("RightIndicator", ind, K::kLowerLeft, {260, 305}, {110, 75}, ">",
                                      kAmber, Call(vc_, &VehicleControl::RightIndicator));
        h_.indicatorButtons = {hazard, left, right};
        for (int k = 0; k < 3; ++k)
            h_.indicatorButtons[static_cast<std::size_t>(k)]->gameObject()->GetComponent<Image>()->sprite =
                HudBuilder::IndicatorSprites()[static_cast<std::size_t>(2 * k + 1)];
        h_.seatBelt = K::MakeButton("SeatBelt", g, K::kLowerLeft, {260, 385}, {120, 90}, "BELT", kBlue,
                                    Call(vc_, &VehicleControl::SeatBelt))
                          ->gameObject();
        // Beside the pedals, clear of the bus at the bottom centre.
        K::MakeButton("Horn", g, K::kLowerRight, {-196, 326}, {150, 80}, "HORN", kGrey,
                      Call(sound_, &SoundManager::Horn));
    }

    void Driving(Transform* r) {
        h_.vehicleControls = K::Fill("VehicleControls", r);
        Transform* v = &h_.vehicleControls->transform();
        // 0: pedals and handbrake, shown with every scheme.
        GameObject* pedals = K::Fill("Pedals", v);
        Transform* p = &pedals->transform();
        EventTrigger* accelerator = K::MakeHoldButton(
            "Accelerator", p, K::kLowerRight, {-20, 20}, {160, 250}, "GO", kGreen,
            Call(vc_, &VehicleControl::VelocityInput, 1), Call(vc_, &VehicleControl::VelocityInput, 0));
        EventTrigger* brake = K::MakeHoldButton("Brake", p, K::kLowerRight, {-196, 20}, {150, 190}, "BRAKE",
                                                kRed, Call(vc_, &VehicleControl::BrakeInput, 1),
                                                Call(vc_, &VehicleControl::BrakeInput, 0));
        K::MakeHoldButton("Handbrake", p, K::kLowerRight, {-196, 226}, {150, 90}, "P", kGrey,
                          Call(vc_, &VehicleControl::Handbrake, 1), Call(vc_, &VehicleControl::Handbrake, 0));
        // 1 to 5: the steering schemes (1 the common base of the buttons and the wheel, drawn as nothing).
        K::Widget("SteerBase", v, K::kLowerLeft, {10, 10}, {370, 290});
        EventTrigger* left = K::MakeHoldButton("Left", v, K::kLowerLeft, {20, 20}, {170, 170}, "<", kGrey,
                                               Call(vc_, &VehicleControl::SteerInput, -1),
                                               Call(vc_, &VehicleControl::SteerInput, 0));
        EventTrigger* right = K::MakeHoldButton("Right", v, K::kLowerLeft, {200, 20}, {170, 170}, ">", kGrey,
                                                Call(vc_, &VehicleControl::SteerInput, 1),
                                                Call(vc_, &VehicleControl::SteerInput, 0));
        // A gamepad's trigger or stick holds these part way.
        Depth(accelerator, PressDepth::Target::Accelerator);
        Depth(brake, PressDepth::Target::Brake);
        Depth(left, PressDepth::Target::Steering);
        Depth(right, PressDepth::Target::Steering);
        Text* tilt = K::Label("TiltHint", v, K::kLowerLeft, {20, 40}, {340, 90}, "Tilt to steer", 30);
        auto* note = tilt->gameObject()->AddComponent<TiltNote>();
        note->text = tilt;
        note->withSensor = "Tilt to steer";
        note->withoutSensor = "No tilt sensor found:\nsteer with keys or stick";
        GameObject* wheel = K::Widget("SteeringWheel", v, K::kLowerLeft, {40, 20}, {270, 270});
        // It turns about its centre.
        auto* wheelRect = wheel->GetComponent<RectTransform>();
        wheelRect->anchoredPosition =
            wheelRect->anchoredPosition + (Vector2{0.5f, 0.5f} - wheelRect->pivot) * 270.0f;
        wheelRect->pivot = {0.5f, 0.5f};
        h_.steeringWheel = K::AddImage(wheel, {0.85f, 0.85f, 0.88f, 1.0f}, "steering_wheel");
        // 6: the gear lever, a knob dragged in its slot between the D and R detents, which the D and R
        // marks beside it also select; 7: its hint, hidden by both pedal layouts; 8: the automatic mark.
        GameObject* lever = K::Fill("GearLever", v);
        Transform* l = &lever->transform();
        GameObject* slot = K::Widget("LeverSlot", l, K::kLowerRight, {-110, 286}, {76, 166});
        K::AddImage(slot, kPanel, "panel");
        GameObject* knob = K::Widget("Knob", &slot->transform(), K::kCentre, {0, 0}, {64, 44});
        K::AddImage(knob, Color::white(), "pedal")->raycastTarget = false;
        auto* gear = slot->AddComponent<GearLever>();
        gear->knob = knob->GetComponent<RectTransform>();
        gear->vehicle = vc_;
        Button* drive = K::MakeButton("Forward", l, K::kLowerRight, {-20, 286}, {80, 80}, "D", kGrey,
                                      Call(gear, &GearLever::MoveTo, 1));
        Button* reverse = K::MakeButton("Reverse", l, K::kLowerRight, {-20, 372}, {80, 80}, "R", kGrey,
                                        Call(gear, &GearLever::MoveTo, -1));
        // The chosen direction's mark lies along the inner edge of its own button.
        GameObject* fwd =
            K::Widget("ForwardMark", &drive->gameObject()->transform(), K::kLeft, {6, 0}, {12, 56});
        K::AddImage(fwd, kGold)->raycastTarget = false;
        GameObject* rev =
            K::Widget("ReverseMark", &reverse->gameObject()->transform(), K::kLeft, {6, 0}, {12, 56});
        K::AddImage(rev, kGold)->raycastTarget = false;
        rev->SetActive(false);
        h_.gearMarks = {fwd, rev};
        K::Label("LeverHint", v, K::kLowerRight, {-20, 458}, {160, 30}, "Lever: D / R", 22)
            ->gameObject()
            ->SetActive(false);
        K::Label("AutoGear", v, K::kLowerRight, {-20, 286}, {160, 50}, "AUTO", 30);
    }

    // The bus stands in the bottom centre of the outside views: the right-hand controls keep to three
    // columns from the right edge (accelerator; brake, hand brake and horn; speed dial and engine), the
    // steering to the left corner, and the middle stays open from the bottom to the pop-ups.
    void Dial(Transform* r) {
        GameObject* dial = K::Widget("SpeedDial", r, K::kLowerRight, {-360, 20}, {144, 200});
        K::AddImage(dial, kPanel, "dial")->raycastTarget = false;
        Transform* d = &dial->transform();
        // Top to bottom: the figure, its unit, the needle's sweep, the gear and the revolutions bar.
        h_.speedText = K::Label("SpeedText", d, K::kTop, {0, -6}, {136, 62}, "0", 56);
        K::Label("SpeedUnit", d, K::kTop, {0, -70}, {136, 26}, "km/h", 22);
        h_.gearText = K::Label("GearText", d, K::kLowerLeft, {6, 8}, {36, 32}, "N", 28);
        GameObject* bar = K::Widget("RpmBar", d, K::kLowerLeft, {46, 14}, {90, 20});
        h_.rpmBar = K::AddImage(bar, kAmber, "rpm_bar");
        h_.rpmBar->type = Image::Type::Filled;
        h_.rpmBar->fillMethod = Image::FillMethod::Horizontal;
        h_.rpmBar->setFillAmount(0.0f);
        h_.rpmBar->raycastTarget = false;
        // Turned about its foot: upright at 0, 110 degrees to the left at rest.
        GameObject* hub = K::Widget("NeedleHub", d, K::kBottom, {0, 56}, {12, 12});
        K::AddImage(hub, Color::white(), "lamp")->raycastTarget = false;
        h_.speedNeedle = K::Widget("SpeedNeedle", d, K::kBottom, {0, 62}, {5, 38});
        h_.speedNeedle->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
        K::AddImage(h_.speedNeedle, kRed)->raycastTarget = false;
        h_.controls = {dial};
    }

    void Engine(Transform* r) {
        GameObject* e = K::Widget("Engine", r, K::kLowerRight, {-360, 232}, {144, 144});
        K::AddImage(e, kRed, "engine_button");
        e->AddComponent<Button>()->onClick.Subscribe(Call(gm_, &GameManager::ToggleEngine));
        // Child 0: the mark of a running engine.
        GameObject* on = K::Widget("EngineOn", &e->transform(), K::kTop, {0, -10}, {40, 40});
        K::AddImage(on, kGreen, "lamp")->raycastTarget = false;
        on->SetActive(false);
        K::AddText(K::Fill("Label", &e->transform()), "ENGINE", 34);
        auto* blink = e->AddComponent<Animation>();
        blink->AddClip(BlinkClip());
        h_.engine = e;
    }

    void Doors(Transform* r) {
        GameObject* d = K::Fill("DoorButtons", r);
        // Under the right thumb, where the pedals are while driving (they are hidden at a stop).
        Button* open = K::MakeButton("DoorOpen", &d->transform(), K::kLowerRight, {-20, 20}, {320, 110},
                                     "OPEN DOORS", kGreen, Call(doors_, &DoorsHandling::DoorOpen));
        Button* close = K::MakeButton("DoorClose", &d->transform(), K::kLowerRight, {-20, 20}, {320, 110},
                                      "CLOSE DOORS", kBlue, Call(doors_, &DoorsHandling::DoorClose));
        open->gameObject()->SetActive(false);
        close->gameObject()->SetActive(false);
        h_.doorButtons = {open->gameObject(), close->gameObject()};
    }

    GameObject* Popup(const std::string& name, Transform* parent, Vector2 at, Vector2 size,
                      const std::string& text, Color colour) {
        GameObject* p = K::Widget(name, parent, K::kTop, at, size);
        if (colour.a > 0.0f) K::AddImage(p, colour, "popup")->raycastTarget = false;
        if (!text.empty()) K::AddText(K::Fill("Text", &p->transform()), text, 24);
        auto* anim = p->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->AddClip(FadeClip());
        p->SetActive(false);
        return p;
    }

    void Popups(Transform* r) {
        GameObject* group = K::Fill("Popups", r);
        auto* room = group->AddComponent<HelpRoom>();
        room->leftEdge = -246.0f;
        room->centred = true;
        Transform* g = &group->transform();
        const Color gain{0.12f, 0.45f, 0.20f, 0.9f}, loss{0.55f, 0.12f, 0.12f, 0.9f}, none{0, 0, 0, 0};
        // Above the bus, between the side clusters: gains left of losses, then cash and belt, then the
        // wrong-direction warning, so notices arriving together never cover each other; three thin rows
        // keep clear of the bus in the high view too.
        const Vector2 half{244, 30}, whole{492, 30};
        const float left = -124, right = 124;
        h_.gains = {Popup("GainFrame", g, {left, -158}, half, "", gain),
                    Popup("GainIndicator", g, {left, -158}, half, "+20 XP  Indicator used", none),
                    Popup("GainGreenLight", g, {left, -158}, half, "+40 XP  Green light", none),
                    Popup("GainStop", g, {left, -158}, half, "+50 XP  Well parked", none)};
        h_.losses = {Popup("LossFrame", g, {right, -158}, half, "", loss),
                     Popup("LossIndicator", g, {right, -158}, half, "-10 XP  No indicator", none),
                     Popup("LossRedLight", g, {right, -158}, half, "-20 XP  Red light", none),
                     Popup("LossCollision", g, {right, -158}, half, "-50 XP  Collision", none)};
        h_.cashMessage = Popup("CashMessage", g, {left, -191}, half, "+500 Cash", {0.55f, 0.45f, 0.05f, 0.9f});
        h_.seatBeltMessage = Popup("SeatBeltMessage", g, {right, -191}, half, "+100 XP  Seat belt on", gain);
        h_.wrongDirectionMessage = Popup("WrongDirectionMessage", g, {0, -224}, whole, "Wrong direction!", loss);
    }

    // The full map: an opaque backdrop over the whole driving screen (under the panels), the square the map
    // goes into, and the map's own small HUD along the top, which is the map's full-screen-only object.
    void FullMap(Transform* r) {
        GameObject* view = K::Fill("MapView", r);
        Transform* v = &view->transform();
        K::AddImage(view, {0.10f, 0.12f, 0.15f, 1.0f});
        GameObject* frame = K::Widget("MapFrame", v, K::kCentre, {0, 0}, {100, 100});
        GameObject* hud = K::Fill("MapHud", v);
        Transform* m = &hud->transform();
        const auto echo = [&](const std::string& name, K::Anchor a, Vector2 at, Vector2 size, Text* from,
                              const std::string& unit, int fontSize) {
            GameObject* box = K::Widget(name, m, a, at, size);
            K::AddImage(box, kPanel, "panel")->raycastTarget = false;
            auto* e = box->AddComponent<Echo>();
            e->from = from;
            e->to = K::AddText(K::Fill("Text", &box->transform()), "", fontSize);
            e->unit = unit;
        };
        echo("MapObjective", K::kUpperLeft, {20, -12}, {460, 48}, h_.objective->objective.get(), "", 28);
        K::Label("MapNote", m, K::kUpperLeft, {20, -64}, {460, 36}, "The bus waits while the map is open", 22)
            ->color = {0.85f, 0.87f, 0.9f, 1.0f};
        echo("MapClock", K::kTop, {0, -12}, {230, 76}, h_.timer, "", 48);
        echo("MapSpeed", K::kUpperRight, {-136, -12}, {170, 76}, h_.speedText, " km/h", 34);
        auto* mapView = r->gameObject()->AddComponent<MapView>();
        K::MakeButton("CloseMap", m, K::kUpperRight, {-20, -12}, {96, 90}, "X", kGrey,
                      Call(mapView, &MapView::Close));
        mapView->manager = gm_;
        mapView->view = view;
        mapView->frame = frame->GetComponent<RectTransform>();
        mapView->offer = h_.unlockMap->gameObject();
        mapView->offerCanvas = h_.mapOfferCanvas;
        h_.minimapButton->onClick.Subscribe(Call(mapView, &MapView::Toggle));
        h_.minimap->fullScreenObjects.emplace_back(hud);
        hud->SetActive(false);
        view->SetActive(false);
        h_.mapView = mapView;
    }

    // The six result figures of one panel, each with its unit after it. The result screen counts up the
    // figures of the failure and the completion panel; any other panel's echo the completion panel's.
    void Results(Transform* parent, const std::string& prefix, Vector2 at, bool echoCompletion = false) {
        GameObject* box = K::Widget("Results", parent, K::kCentre, at, {560, 300});
        Transform* b = &box->transform();
        const char* labels[] = {"Distance", "Time", "Earned", "XP", "Bonus", "Total"};
        // The time reads as a clock (mm:ss), so it carries no unit of its own.
        const char* units[] = {"m", "", "cash", "XP", "cash", "cash"};
        std::vector<Text*>* lists[] = {&h_.distance, &h_.time,  &h_.earnedCash,
                                       &h_.xp,       &h_.bonus, &h_.totalCash};
        for (int k = 0; k < 6; ++k) {
            const float y = -static_cast<float>(k) * 50.0f;
            K::Label(std::string(labels[k]) + "Label", b, K::kUpperLeft, {0, y}, {230, 46}, labels[k], 32)
                ->alignment = TextAnchor::MiddleLeft;
            Text* value = K::Label(prefix + labels[k], b, K::kUpperRight, {-96, y}, {230, 46}, "0", 36);
            value->alignment = TextAnchor::MiddleRight;
            K::Label(std::string(labels[k]) + "Unit", b, K::kUpperRight, {0, y}, {86, 46}, units[k], 26)
                ->alignment = TextAnchor::MiddleLeft;
            // Earned cash and the total carry the highlight of the double-reward replay as first child.
            if (k == 2 || k == 5) {
                GameObject* glow = K::Fill("Highlight", &value->gameObject()->transform());
                K::AddImage(glow, {1.0f, 0.85f, 0.2f, 0.35f})->raycastTarget = false;
                glow->SetActive(false);
            }
            if (!echoCompletion) {
                lists[k]->push_back(value);
                continue;
            }
            auto* echo = value->gameObject()->AddComponent<Echo>();
            echo->from = (*lists[k])[1];
            echo->to = value;
        }
    }

    void Dialogues(Transform* r) {
        h_.dialogues = K::Fill("Dialogues", r);
        Transform* d = &h_.dialogues->transform();

        // 0: pause.
        GameObject* pause = Panel("PausePanel", d);
        Transform* p = &pause->transform();
        Frame(p, {960, 640});
        Title(p, "Paused", 270);
        Dispatch("Resume", p, K::kCentre, {-270, 170}, {240, 84}, "RESUME", kGreen);
        Dispatch("Restart", p, K::kCentre, {0, 170}, {240, 84}, "RESTART", kBlue);
        Dispatch("Home", p, K::kCentre, {270, 170}, {240, 84}, "HOME", kGrey);
        Button* music = Dispatch("Music", p, K::kCentre, {-270, 70}, {240, 76}, "MUSIC", kGrey);
        Button* soundBtn = Dispatch("Sound", p, K::kCentre, {270, 70}, {240, 76}, "SOUND", kGrey);
        h_.audioIcons = {music->gameObject()->GetComponent<Image>(),
                         soundBtn->gameObject()->GetComponent<Image>()};
        Toggle(music, "MUSIC", [] { return DataStorage::MusicVolume() > 0.0f; }, true);
        Toggle(soundBtn, "SOUND", [] { return DataStorage::SoundVolume() > 0.0f; }, true);
        h_.musicSlider = MakeSlider("MusicSlider", p, {-270, 10});
        h_.soundSlider = MakeSlider("SoundSlider", p, {270, 10});
        h_.audioSliders = {h_.musicSlider->gameObject(), h_.soundSlider->gameObject()};
        K::Label("SteeringLabel", p, K::kCentre, {0, -45}, {600, 40}, "Steering", 30);
        const char* schemes[] = {"BUTTONS", "TILT", "WHEEL"};
        for (int k = 0; k < 3; ++k) {
            Button* b = Dispatch(std::to_string(k), p, K::kCentre, {static_cast<float>(k - 1) * 270.0f, -100},
                                 {240, 70}, schemes[k], kGrey);
            b->gameObject()->GetComponent<Image>()->sprite =
                k == 0 ? HudBuilder::kChoiceOn : HudBuilder::kChoiceOff;
            if (k == 1) {
                auto* note = b->gameObject()->AddComponent<TiltNote>();
                note->text = b->gameObject()->transform().Find("Label")->gameObject()->GetComponent<Text>();
                note->withSensor = schemes[k];
                note->withoutSensor = "TILT (no sensor)";
            }
            if (k > 0) b->gameObject()->SetActive(false);
            h_.steeringChoice.push_back(b);
        }
        h_.unlockTilt = K::MakeButton("UnlockTilt", p, K::kCentre, {0, -100}, {240, 70}, "TILT (video)",
                                      kAmber, Call(gm_, &GameManager::WatchTiltRV));
        h_.unlockSteering = K::MakeButton("UnlockSteering", p, K::kCentre, {270, -100}, {240, 70},
                                          "WHEEL (video)", kAmber, Call(gm_, &GameManager::WatchSteeringRV));
        K::Label("PedalsLabel", p, K::kCentre, {0, -160}, {600, 40}, "Pedals", 30);
        Button* automatic = K::MakeButton("Automatic", p, K::kCentre, {-140, -220}, {240, 70}, "AUTOMATIC",
                                          kGrey, Call(gm_, &GameManager::DrivingSwitch, 0));
        Button* manual = K::MakeButton("Manual", p, K::kCentre, {140, -220}, {240, 70}, "LEVER", kGrey,
                                       Call(gm_, &GameManager::DrivingSwitch, 1));
        // The chosen pedal scheme wears the same frame and tick as the chosen steering.
        GameObject* autoArrow = K::Fill("AutomaticArrow", &automatic->gameObject()->transform());
        K::AddImage(autoArrow, Color::white(), "chosen")->raycastTarget = false;
        GameObject* leverArrow = K::Fill("ManualArrow", &manual->gameObject()->transform());
        K::AddImage(leverArrow, Color::white(), "chosen")->raycastTarget = false;
        leverArrow->SetActive(false);
        h_.drivingArrows = {autoArrow, leverArrow};

        // 1: the rewarded offer, [0] time's up, [1] fuel empty.
        GameObject* offer = Panel("OfferPanel", d);
        Offer(&offer->transform(), "TimeUpOffer", "Time's up!", "Watch a video for 2 more minutes",
              Call(gm_, &GameManager::WatchTimeRV));
        Offer(&offer->transform(), "FuelEmptyOffer", "Out of fuel!", "Watch a video for a full tank",
              Call(gm_, &GameManager::WatchFuelRV));

        // 2: failed. Child 3 is the notice of a pedestrian hit.
        GameObject* failed = Panel("FailedPanel", d);
        Transform* f = &failed->transform();
        // The notice of why the level failed stands beside the figures, never over them.
        Frame(f, {1180, 620});
        Title(f, "Level failed", 250);
        Results(f, "Failed", {-250, 20});
        GameObject* notice = K::Widget("PedestrianNotice", f, K::kCentre, {320, 20}, {440, 300});
        K::AddImage(notice, {0.45f, 0.08f, 0.08f, 1.0f}, "panel");
        K::Label("NoticeText", &notice->transform(), K::kCentre, {0, 60}, {400, 120}, "You hit a pedestrian!",
                 40);
        Dispatch("Ok", &notice->transform(), K::kCentre, {0, -80}, {220, 80}, "OK", kGrey);
        notice->SetActive(false);
        GameObject* fb = K::Fill("Buttons", f);
        Dispatch("Restart", &fb->transform(), K::kCentre, {-140, -240}, {240, 84}, "RESTART", kBlue);
        Dispatch("Home", &fb->transform(), K::kCentre, {140, -240}, {240, 84}, "HOME", kGrey);
        // Under the title: why the level failed when the clock or the fuel ran out (the game fills it in).
        K::Label("FailedReason", f, K::kCentre, {0, 192}, {900, 44}, "", 30)->alignment =
            TextAnchor::MiddleCenter;

        // 3: complete.
        GameObject* done = Panel("CompletePanel", d);
        Transform* c = &done->transform();
        Frame(c, {860, 640});
        Title(c, "Level complete!", 260);
        Results(c, "Complete", {0, 20});
        h_.doubleReward =
            K::MakeButton("DoubleReward", c, K::kCentre, {0, -165}, {360, 70}, "DOUBLE REWARD (video)",
                          kAmber, Call(gm_, &GameManager::WatchDoubleYourReward));
        GameObject* cb = K::Fill("Buttons", c);
        Dispatch("Restart", &cb->transform(), K::kCentre, {-270, -250}, {240, 84}, "RESTART", kBlue);
        Dispatch("Home", &cb->transform(), K::kCentre, {0, -250}, {240, 84}, "HOME", kGrey);
        Dispatch("Next", &cb->transform(), K::kCentre, {270, -250}, {240, 84}, "NEXT", kGreen);

        // 4: career complete. It opens in place of the completion panel, so it carries the last level's
        // figures too.
        GameObject* career = Panel("CareerCompletePanel", d);
        Transform* k = &career->transform();
        Frame(k, {860, 680});
        Title(k, "Career complete!", 280);
        K::Label("CareerText", k, K::kCentre, {0, 215}, {760, 50}, "Every route served. Free mode is yours.", 30);
        Results(k, "Career", {0, 30}, true);
        Dispatch("Home", k, K::kCentre, {-140, -230}, {240, 84}, "HOME", kGrey);
        Dispatch("Next", k, K::kCentre, {140, -230}, {240, 84}, "NEXT", kGreen);

        // 5: rating prompt, over the result.
        GameObject* rate = Panel("RatingPanel", d);
        Transform* rt = &rate->transform();
        Frame(rt, {700, 380});
        Title(rt, "Enjoying the ride?", 110);
        K::Label("RateText", rt, K::kCentre, {0, 20}, {640, 60}, "Tell us with a rating.", 32);
        Dispatch("Rate", rt, K::kCentre, {-140, -110}, {240, 84}, "RATE", kGreen);
        Dispatch("Dismiss", rt, K::kCentre, {140, -110}, {240, 84}, "LATER", kGrey);
    }

    void Offer(Transform* panel, const std::string& name, const std::string& title, const std::string& text,
               std::function<void()> watch) {
        GameObject* o = K::Widget(name, panel, K::kCentre, {0, 0}, {780, 500});
        K::AddImage(o, kDialog, "panel");
        Transform* t = &o->transform();
        K::Label("Title", t, K::kTop, {0, -30}, {700, 70}, title, 50);
        K::Label("OfferText", t, K::kTop, {0, -120}, {700, 60}, text, 32);
        K::MakeButton("WatchVideo", t, K::kCentre, {0, 0}, {420, 96}, "WATCH VIDEO", kGreen,
                      std::move(watch));
        Dispatch("RefillCash", t, K::kBottom, {-150, 40}, {260, 84}, "PAY $500", kAmber);
        Dispatch("CancelVideo", t, K::kBottom, {150, 40}, {260, 84}, "NO THANKS", kGrey);
        o->SetActive(false);
    }

    Slider* MakeSlider(const std::string& name, Transform* parent, Vector2 at) {
        Slider* s = K::MakeSlider(name, parent, K::kCentre, at, {240, 44}, {24, 44}, kBlue);
        GameObject* g = s->gameObject();
        Ref<SoundManager> sm(sound_);
        const bool isMusic = name == "MusicSlider";
        s->onValueChanged.Subscribe([sm, isMusic](float) {
            if (!sm) return;
            if (isMusic)
                sm->MusicVolume();
            else
                sm->SoundVolume();
        });
        g->SetActive(false);
        return s;
    }

    GameManager* gm_;
    VehicleControl* vc_;
    CameraControl* cam_;
    DoorsHandling* doors_;
    SoundManager* sound_;
    HudBuilder::Hud h_;
};

}  // namespace

const std::vector<std::string>& HudBuilder::IndicatorSprites() {
    static const std::vector<std::string> sprites = {"hazard_on", "hazard_off", "left_on",
                                                     "left_off",  "right_on",   "right_off"};
    return sprites;
}

HudBuilder::Hud HudBuilder::Build(const Targets& targets) {
    ActivationHold hold;
    return Maker(targets).Run();
}

}  // namespace game
