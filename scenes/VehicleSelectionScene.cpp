// The vehicle selection scene: the depot's showroom hall with the six buses in their bays, the camera's
// view point per bay, and the screen of capacity, price, property bars, buy / play / upgrade and the two
// upgrade panels, every figure from content/vehicles.json.

#include "loaders/GameContent.h"
#include "menus/VehicleSelection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Light.h"
#include "platform/ui/UI.h"
#include "scenes/BusBuilder.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"
#include "traffic/MoveVehicle.h"

using namespace platform;

namespace game {

namespace {
using K = SceneKit;

// Distance along x between neighbouring bays. The hall's length, the pillars and the camera views
// derive from it, so changing it moves them all together.
constexpr float kBaySpacing = 24.0f;
// Where each bus stands once it has driven in (MoveVehicle's full forward run is 4 m).
constexpr float kDriveIn = 4.0f;

// Bays run along +x from the origin: bay 0 is at x = 0, bay 2 at x = 48 and bay 5 at x = 120.
// Buses, bay markings and camera views all start from this point, which keeps them aligned.
Vector3 BayCentre(int i) { return {static_cast<float>(i) * kBaySpacing, 0.0f, 0.0f}; }

// Lays out the static hall around six bays. The count is written out here, in the length and in
// the loop, separately from VehicleSelection::kVehicles, so a change in the number of buses has to
// be made in both places.
void Hall(Transform* parent) {
    const int floorLayer = 0;
    const float length = kBaySpacing * 6.0f;
    // The centre is 144 / 2 - 12 = 60, the middle of bay centres 0 to 120, and the 20 m extra
    // makes the floor run from x = -22 to 142. Centred at y = -0.1 with a height of 0.2, its top
    // lies at y = 0, where the buses stand.
    K::Solid("Floor", parent, {length * 0.5f - kBaySpacing * 0.5f, -0.1f, 0}, {length + 20, 0.2f, 40}, floorLayer,
             {0.55f, 0.56f, 0.58f, 1.0f});
    K::Solid("BackWall", parent, {length * 0.5f - kBaySpacing * 0.5f, 5, -12}, {length + 20, 10, 0.4f}, floorLayer,
             {0.85f, 0.83f, 0.78f, 1.0f});
    for (int i = 0; i < 6; ++i) {
        const Vector3 c = BayCentre(i);
        // The bay's painted frame and its plinth-coloured floor.
        K::Solid("Bay " + std::to_string(i), parent, {c.x, 0.005f, c.z}, {6.5f, 0.01f, 20}, floorLayer,
                 {0.36f, 0.38f, 0.42f, 1.0f});
        // The lines reach up to y = 0.018 while the bay's floor ends at 0.01, so the two surfaces
        // never share a height and do not flicker against each other. At 3.3 m from the centre
        // they straddle the floor's edge at 3.25 m.
        for (float side : {-1.0f, 1.0f})
            K::Solid("BayLine", parent, {c.x + side * 3.3f, 0.012f, c.z}, {0.15f, 0.012f, 20}, floorLayer,
                     {0.95f, 0.80f, 0.2f, 1.0f});
        // Half a spacing past the bay's centre puts the pillar between two bays, clear of both
        // buses. The last one, at x = 132, is still on the floor, which ends at 142.
        K::Solid("Pillar", parent, {c.x + kBaySpacing * 0.5f, 5, -11}, {0.8f, 10, 0.8f}, floorLayer,
                 {0.7f, 0.68f, 0.64f, 1.0f});
    }
}

// A showroom bus: the game's own bus, held still (no physics, no engine) so only MoveVehicle moves it.
MoveVehicle* ShowroomBus(const VehicleFigures::Vehicle& v, int i, Color colour, Transform* parent) {
    BusBuilder::Options o;
    o.leavingRiders = 0;
    o.seatedFigures = 0;
    o.colour = colour;
    o.lamps = BusBuilder::LampMaterials::Make();
    // The bus starts behind its bay's centre by the drive-in run plus a tenth of its length, so
    // longer buses start further back. A 12 m bus starts at z = -5.2 and, after the 4 m run along
    // +Z, stands at z = -1.2.
    const Vector3 stand = BayCentre(i) + Vector3{0, 0, -kDriveIn - v.spec.length * 0.1f};
    GameObject* bus = BusBuilder::Build(v, i, o, parent, stand, Quaternion::Euler(0, 0, 0));
    // Clears the root's tag so that a lookup by tag does not pick up one of the showroom buses.
    bus->setTag("Untagged");
    // A kinematic body ignores gravity and forces, so the bus stays where its transform is put.
    if (auto* body = bus->GetComponent<Rigidbody>()) body->setIsKinematic(true);
    // Only its look stays: the driving, the sounds, the cabin camera and the rest of the bus's behaviour are
    // switched off (the cabin view would take the showroom's camera).
    std::vector<Transform*> parts{&bus->transform()};
    // Walks the whole hierarchy breadth first, using the list as its own queue. It has to go by
    // index, because push_back may reallocate the list and invalidate iterators. Inside this loop
    // i hides the bay number of the same name.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (Transform* c : parts[i]->children()) parts.push_back(c);
        GameObject* g = parts[i]->gameObject();
        if (g->CompareTag("MainCamera")) g->setTag("Untagged");
        for (const auto& c : g->components()) {
            Component* k = c.get();
            // This is a list of what to keep, so any component type added to the bus later is
            // switched off here unless it is named too. Components are disabled rather than
            // removed, which leaves pointers between them valid.
            const bool look = dynamic_cast<MeshRenderer*>(k) || dynamic_cast<MeshFilter*>(k) ||
                              dynamic_cast<Collider*>(k) || dynamic_cast<Rigidbody*>(k) || dynamic_cast<Light*>(k);
            if (!look) k->setEnabled(false);
        }
    }
    bus->SetActive(true);
    // Added after the sweep on purpose: MoveVehicle is not among the kept types, so adding it
    // earlier would leave it disabled.
    return bus->AddComponent<MoveVehicle>();
}

// Four parallel lists with one entry per property. The same index means the same property in each,
// so they must be filled in step.
struct Bars {
    std::vector<Ref<Image>> fills;
    std::vector<Ref<Slider>> sliders;
    std::vector<Ref<GameObject>> handles;
    std::vector<Ref<Text>> steps;
};

// Builds one row per property: a name, a slider, a fill bar laid exactly over the slider, and a
// step label. The references go back to the caller, which hands them to the screen component.
Bars PropertyBars(Transform* parent) {
    Bars b;
    GameObject* box = K::Widget("Properties", parent, K::kRight, {-30, 40}, {420, 300});
    K::AddImage(box, {0.08f, 0.1f, 0.15f, 0.85f}, "panel")->raycastTarget = false;
    // The order here fixes the index of each property in all four lists: 0 acceleration, 1
    // suspension, 2 brake, 3 power.
    const char* names[] = {"ACCELERATION", "SUSPENSION", "BRAKE", "POWER"};
    for (int p = 0; p < 4; ++p) {
        // Rows sit at -40, -106, -172 and -238, which fits four into the panel's height of 300. A
        // fifth row would start at -304, below its edge.
        const float y = -40.0f - static_cast<float>(p) * 66.0f;
        K::Label(std::string("PropertyName") + std::to_string(p), &box->transform(), K::kUpperLeft, {20, y + 14},
                 {300, 30}, names[p], 22);
        Slider* s = MenuKit::MakeSlider("PropertySlider" + std::to_string(p), &box->transform(), K::kUpperLeft,
                                        {20, y - 18}, {320, 22});
        // The slider only displays a value; the player must not be able to drag it.
        s->interactable = false;
        s->gameObject()->GetComponent<Image>()->color = {0.25f, 0.28f, 0.34f, 1.0f};
        // This and the handle below depend on the order in which MakeSlider creates its children:
        // child 0 must carry an Image, and child 1 is taken as the handle area.
        s->transform().GetChild(0)->gameObject()->GetComponent<Image>()->color = {0.4f, 0.55f, 0.75f, 0.6f};
        GameObject* handle = s->transform().GetChild(1)->gameObject();
        b.sliders.emplace_back(s);
        b.handles.emplace_back(handle);
        GameObject* bar = K::Widget("PropertyBar" + std::to_string(p), &box->transform(), K::kUpperLeft, {20, y - 18},
                                    {320, 22});
        Image* fill = K::AddImage(bar, MenuKit::kGreen);
        // In filled mode the fill amount decides how much of the width is drawn, so a value is
        // shown without resizing the widget. It starts at 0, an empty bar.
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillOrigin = 0;
        fill->setFillAmount(0.0f);
        fill->raycastTarget = false;
        b.fills.emplace_back(fill);
        b.steps.emplace_back(K::Label("PropertyUpgrade" + std::to_string(p), &box->transform(), K::kUpperLeft,
                                      {350, y - 18}, {60, 30}, "+4", 24));
    }
    return b;
}

// Builds a pop-up with one line of text, a confirm button and a close button. It returns the panel
// and passes the text back through cost, since the caller needs both. The text starts empty.
GameObject* CostPanel(const std::string& name, Transform* parent, Text*& cost, const std::string& okName,
                      const std::string& okLabel, std::function<void()> ok, const std::string& closeName,
                      std::function<void()> close) {
    GameObject* p = MenuKit::Panel(name, parent, {720, 320}, false);
    cost = K::Label(name + "Text", &p->transform(), K::kTop, {0, -50}, {640, 100}, "", 34);
    cost->alignment = TextAnchor::MiddleCenter;
    K::MakeButton(okName, &p->transform(), K::kBottom, {-160, 40}, {280, 80}, okLabel, MenuKit::kGreen, std::move(ok));
    K::MakeButton(closeName, &p->transform(), K::kBottom, {160, 40}, {240, 80}, "CLOSE", MenuKit::kGrey,
                  std::move(close));
    return p;
}
}  // namespace

// Builds the hall first, then the screen component, then the buses and widgets, storing a
// reference to each in the component as it goes. The component has to exist before the widgets
// because their callbacks capture it.
void MenuScenes::BuildVehicleSelection(const GameContent& content) {
    // The hall.
    GameObject* hall = GameObject::Create("Showroom");
    Hall(&hall->transform());
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({55, -40, 0});
    auto* light = sun->AddComponent<Light>();
    light->type = Light::Type::Directional;
    light->color = {1.0f, 0.96f, 0.9f, 1.0f};

    GameObject* events = GameObject::Create("VehicleSelectionHandling");
    auto* screen = events->AddComponent<VehicleSelection>();
    // The button callbacks hold this reference rather than the raw pointer and test it before use,
    // so a press after the component is gone does nothing.
    Ref<VehicleSelection> vs(screen);
    const auto& figures = content.vehicles.figures;
    GameObject* buses = GameObject::Create("Buses");
    GameObject* views = GameObject::Create("Views");
    // The camera stands to the front right of the bay and looks a little past the bus, so the bus sits left
    // of the property bars.
    const Vector3 viewOffset{11.0f, 4.6f, 12.5f}, lookOffset{-3.8f, 1.2f, 1.8f};
    // Stops at the shorter of the screen's limit and the vehicle list, so a short list simply
    // gives fewer buses. Each pass appends one entry to every per-vehicle list, which keeps index
    // i on the same vehicle throughout. The colours are indexed the same way and need an entry for
    // each bus built.
    for (int i = 0; i < VehicleSelection::kVehicles && i < static_cast<int>(figures.vehicles.size()); ++i) {
        const auto& v = figures.vehicles[static_cast<std::size_t>(i)];
        screen->buses.emplace_back(ShowroomBus(v, i, content.vehicles.colours[static_cast<std::size_t>(i)],
                                               &buses->transform()));
        GameObject* view = GameObject::Create("View " + std::to_string(i), &views->transform());
        // For bay 2, centred at x = 48, the view stands at (59, 4.6, 12.5) and looks at (44.2,
        // 1.2, 1.8).
        view->transform().setPosition(BayCentre(i) + viewOffset);
        view->transform().LookAt(BayCentre(i) + lookOffset);
        screen->views.emplace_back(view);
        screen->accelaration.push_back(v.acceleration);
        screen->suspension.push_back(v.suspension);
        screen->brake.push_back(v.brake);
        screen->power.push_back(v.power);
        screen->passenger_count.push_back(v.passengers);
        screen->vehicle_prices.push_back(v.price);
        std::string name = v.kind;
        // The cast to unsigned char is required: toupper is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        screen->vehicle_names.push_back(name);
    }
    // One set of costs serves all vehicles, so it is assigned once, outside the loop.
    screen->upgradeCost = figures.upgradeCosts;
    // Uses the same offsets as the views, so the camera starts exactly at the view of bay 0.
    GameObject* cam = MenuKit::CameraAt(BayCentre(0) + viewOffset, BayCentre(0) + lookOffset);
    // A narrower window keeps the sideways view of the wide one, so every bus stays whole and clear of the
    // panels beside it, which keep their places across the width (the menu canvas fits the width).
    cam->GetComponent<Camera>()->fitAspect = 16.0f / 9.0f;
    screen->camera = Ref<GameObject>(cam);

    // The screen.
    GameObject* root = MenuKit::Canvas("Menu", false);
    Transform* r = &root->transform();
    // Below the advert banner's strip, which would cover the top of the bus's name.
    GameObject* top = K::Widget("InfoBox", r, K::kUpperLeft, {30, -76}, {520, 150});
    // Backing plates are not raycast targets, so they do not catch presses meant for something
    // else.
    K::AddImage(top, {0.08f, 0.1f, 0.15f, 0.85f}, "panel")->raycastTarget = false;
    screen->name_text = Ref<Text>(K::Label("VehicleName", &top->transform(), K::kUpperLeft, {20, -12}, {480, 56}, "", 44));
    screen->passenger_text =
        Ref<Text>(K::Label("Passengers", &top->transform(), K::kUpperLeft, {220, -80}, {200, 50}, "", 36));
    K::Label("PassengersLabel", &top->transform(), K::kUpperLeft, {20, -80}, {200, 50}, "SEATS", 36);
    GameObject* cashBox = K::Widget("CashBox", r, K::kUpperRight, {-30, -30}, {280, 70});
    K::AddImage(cashBox, {0.08f, 0.1f, 0.15f, 0.9f}, "panel")->raycastTarget = false;
    K::Label("CashSign", &cashBox->transform(), K::kLeft, {16, 0}, {40, 60}, "$", 40);
    screen->total_cash = Ref<Text>(K::Label("TotalCash", &cashBox->transform(), K::kLeft, {56, 0}, {210, 60}, "0", 40));
    // The sums stand right after their dollar signs.
    screen->total_cash->alignment = TextAnchor::MiddleLeft;
    const Bars bars = PropertyBars(r);
    screen->properties = bars.fills;
    screen->propertySliders = bars.sliders;
    screen->propertyHandleSlideArea = bars.handles;
    screen->propertyUpgradeText = bars.steps;

    // Turns a member function without parameters into a button callback. The inner lambda copies
    // both the reference and the member pointer, so it stays valid after this function returns.
    auto call = [vs](void (VehicleSelection::*m)()) {
        return [vs, m] {
            if (vs) (vs.get()->*m)();
        };
    };
    // The arrows, at -350 and 110, are centred on x = -120, the column shared by the lock plate,
    // the price and the buy or play button. Moving one means moving all of them.
    K::MakeButton("Previous", r, K::kBottom, {-350, 40}, {110, 90}, "<", MenuKit::kGrey, call(&VehicleSelection::Previous));
    K::MakeButton("Next", r, K::kBottom, {110, 40}, {110, 90}, ">", MenuKit::kGrey, call(&VehicleSelection::Next));
    GameObject* lock = K::Widget("VehicleLock", r, K::kCentre, {-120, 40}, {300, 90});
    K::AddImage(lock, {0.05f, 0.05f, 0.08f, 0.75f}, "panel")->raycastTarget = false;
    K::AddText(K::Fill("LockText", &lock->transform()), "NOT OWNED", 40, MenuKit::kGold)->alignment =
        TextAnchor::MiddleCenter;
    // The reference is to the plate, whose child is the text, so switching it off hides both.
    screen->lock_img = Ref<GameObject>(lock);
    GameObject* priceBox = K::Widget("PriceBox", r, K::kBottom, {-120, 140}, {300, 60});
    K::Label("PriceSign", &priceBox->transform(), K::kLeft, {0, 0}, {110, 60}, "PRICE $", 30);
    screen->price_text = Ref<Text>(K::Label("Price", &priceBox->transform(), K::kLeft, {120, 0}, {180, 60}, "", 36));
    screen->price_text->alignment = TextAnchor::MiddleLeft;
    // The cash still missing sits on a dark plate of its own between the arrows, in the place of BUY (which
    // covers it when shown), so it reads over the light floor and keeps clear of the arrows.
    GameObject* missing = K::Widget("CashMissingBox", r, K::kBottom, {-120, 40}, {320, 90});
    K::AddImage(missing, {0.05f, 0.05f, 0.08f, 0.85f}, "panel")->raycastTarget = false;
    screen->missing_text =
        Ref<Text>(K::Label("CashMissing", &missing->transform(), K::kCentre, {0, 0}, {300, 80}, "", 28));
    screen->missing_text->alignment = TextAnchor::MiddleCenter;
    GameObject* status = K::Widget("Status", r, K::kBottom, {-120, 40}, {320, 90});
    // Buy and Play fill the same spot, so only one is meant to show at a time. Play is the later
    // child and covers Buy if both are active.
    K::MakeButton("Buy", &status->transform(), K::kCentre, {0, 0}, {320, 90}, "BUY", MenuKit::kAmber,
                  call(&VehicleSelection::Buy));
    K::MakeButton("Play", &status->transform(), K::kCentre, {0, 0}, {320, 90}, "PLAY", MenuKit::kGreen,
                  call(&VehicleSelection::Play));
    screen->status = Ref<GameObject>(status);
    Button* upgrade = K::MakeButton("Upgrade", r, K::kRight, {-30, -160}, {260, 80}, "", MenuKit::kBlue,
                                    call(&VehicleSelection::Upgrade));
    K::AddText(K::Fill("UpgradeLabel", &upgrade->transform()), "UPGRADE", 34)->alignment = TextAnchor::MiddleCenter;
    screen->upgradeButton = Ref<GameObject>(upgrade->gameObject());
    K::MakeButton("EarnCash", r, K::kLowerRight, {-30, 30}, {300, 76}, "FREE CASH (video)", MenuKit::kAmber,
                  call(&VehicleSelection::EarnCashRV));
    K::MakeButton("Back", r, K::kLowerLeft, {30, 30}, {200, 70}, "BACK", MenuKit::kGrey, call(&VehicleSelection::Back));

    // CostPanel fills these two pointers, so they are stored in the screen only after both panels
    // are built.
    Text* upgradeText = nullptr;
    Text* missingText = nullptr;
    // The panels come after the other widgets on the canvas and so are drawn over them. Their
    // close buttons need their own lambdas, because call takes only methods without parameters and
    // these pass true.
    screen->upgradePanel = Ref<GameObject>(CostPanel(
        "UpgradePanel", r, upgradeText, "DoUpgrade", "UPGRADE", call(&VehicleSelection::DoUpgrade), "CloseUpgrade",
        [vs] {
            if (vs) vs->LockUpgradePanel(true);
        }));
    screen->notEnoughCashPanel = Ref<GameObject>(CostPanel(
        "NotEnoughCashPanel", r, missingText, "WatchUpgradeCash", "GET $1000 (video)",
        call(&VehicleSelection::EarnUpgradeCashRV), "CloseNotEnough", [vs] {
            if (vs) vs->LockNotEnoughCashPanel(true);
        }));
    // CostPanel makes a single text, so this panel's fixed title is added afterwards, 30 units
    // above the text that holds the sum.
    K::Label("NotEnoughTitle", &screen->notEnoughCashPanel->transform(), K::kTop, {0, -20}, {640, 40},
             "NOT ENOUGH CASH", 30)
        ->alignment = TextAnchor::MiddleCenter;
    screen->upgradePanelText = Ref<Text>(upgradeText);
    screen->notEnoughCashPanelText = Ref<Text>(missingText);
    // The channels hang under the screen's own object rather than a panel, so hiding a panel does
    // not deactivate them.
    screen->audio_source = MenuKit::ClickChannels(&events->transform());
    screen->button_clip = MenuKit::ClickClip();
}

}  // namespace game
