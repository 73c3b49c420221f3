// The gameplay scene as the game's code finds it: every object looked up by name, tag or child index is
// there with what it must carry, the panels are in their order, the buttons reach the dispatcher, the HUD is
// readable, and each mode and level brings out the right bus at the right place.

#include <gtest/gtest.h>

#include <functional>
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
#include "missions/BusPassenger.h"
#include "missions/ParkingTarget.h"
#include "missions/PassengerDropCount.h"
#include "missions/PassengerTrigger.h"
#include "missions/StopHandling.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/WalkingCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "loaders/GameContent.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScenes.h"
#include "vehicle/CameraControl.h"
#include "vehicle/DistanceCalculation.h"
#include "vehicle/DoorsHandling.h"
#include "vehicle/GearConfig.h"
#include "vehicle/MyBusViewConfig.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControl.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {
namespace {

// Passes a null object through as a null transform, so callers can chain a lookup and assert once
// on the result.
Transform* Path(GameObject* g, const std::string& path) {
    return g ? g->transform().Find(path) : nullptr;
}

// False for a null transform or one without a collider, so the result of a Find can be handed in
// unchecked.
bool IsTrigger(Transform* t) {
    auto* c = t ? t->gameObject()->GetComponent<Collider>() : nullptr;
    return c && c->isTrigger();
}

// Shared ground for the scene tests. A test sets the DataStorage run state it needs, calls Load,
// then works on the scene through events, gm and bus, which are null until Load has run. The test
// of the menus builds its scenes through SceneManager instead and leaves these pointers alone.
class GameplaySceneTest : public GameTest {
protected:
    // Builds the scene for the run state set before, and runs its first frame.
    void Load(bool testLevel = true) {
        // The test level takes the place of career level 0 in gm->levels. Tests that compare with
        // the career table, or choose a mode and level themselves, pass false.
        GameplaySceneOptions options;
        options.testLevel = testLevel;
        GameplayScene::Build(ShippedContent(), options);
        // The lookups come after one frame, so they see the scene once its components have had
        // their first tick.
        Engine::Tick(1.0f / 60.0f);
        events = GameObject::Find("EventHandling");
        gm = GameManager::instance.get();
        bus = GameObject::FindWithTag("Player");
        ASSERT_NE(events, nullptr);
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(bus, nullptr);
    }
    // Panels are addressed by child index, the same order that PanelsAndButtonsAreInTheirPlaces
    // pins down: 0 pause, 1 offer, 2 failed, 3 complete, 4 career complete, 5 rating.
    GameObject* Panel(int i) { return gm->dialogues->transform().GetChild(i)->gameObject(); }
    // The active control of that name (through the HUD, as a finger finds it).
    GameObject* Control(const std::string& name) {
        // Names may occur more than once in the scene, so hidden objects, templates and objects
        // that take no press are passed over and the first match is returned.
        for (GameObject* g : GameObject::AllObjects())
            if (g->name() == name && g->activeInHierarchy() && !g->isTemplate() &&
                (g->GetComponent<Button>() || g->GetComponent<EventTrigger>()))
                return g;
        // Null also stands for a control that exists but is hidden, so Click fails on a button the
        // player could not see.
        return nullptr;
    }
    void Click(const std::string& name) {
        GameObject* g = Control(name);
        ASSERT_NE(g, nullptr) << name;
        // Needs a Button: Control also returns objects with just an EventTrigger, so those names
        // are not for Click. Press must report true as well.
        ASSERT_TRUE(g->GetComponent<Button>()->Press()) << name;
    }

    // Raw pointers into the scene built last. Load fetches all three anew, so a test that loads
    // several times uses them only after its latest Load.
    GameObject* events = nullptr;
    GameManager* gm = nullptr;
    GameObject* bus = nullptr;
};

TEST_F(GameplaySceneTest, EveryObjectTheGameLooksUpIsThere) {
    Load();
    // The controller object and its companions.
    EXPECT_NE(events->GetComponent<GameManager>(), nullptr);
    EXPECT_NE(events->GetComponent<VehicleControl>(), nullptr);
    EXPECT_NE(events->GetComponent<VehicleManager>(), nullptr);
    EXPECT_NE(events->GetComponent<DoorsHandling>(), nullptr);
    EXPECT_NE(events->GetComponent<CameraControl>(), nullptr);
    EXPECT_NE(events->GetComponent<SteeringWheel>(), nullptr);
    EXPECT_NE(events->GetComponent<TimeSystem>(), nullptr);
    EXPECT_NE(events->GetComponent<ResultShow>(), nullptr);
    EXPECT_NE(events->GetComponent<XPHandling>(), nullptr);
    EXPECT_NE(events->GetComponent<MessagePopUp>(), nullptr);
    EXPECT_NE(events->GetComponent<SoundManager>(), nullptr);
    EXPECT_NE(events->GetComponent<PassengerDropCount>(), nullptr);
    EXPECT_NE(events->GetComponent<BusPassenger>(), nullptr);
    EXPECT_NE(events->GetComponent<ParkingTarget>(), nullptr);
    EXPECT_EQ(events->GetComponent<SoundManager>()->audio_source.size(), 6u);
    EXPECT_EQ(events->GetComponent<SoundManager>()->clips.size(), 9u);

    // The bus: the vehicle component on its root and its named children.
    EXPECT_EQ(bus->name(), "Bus 0");
    EXPECT_NE(bus->GetComponent<VehicleController>(), nullptr);
    EXPECT_NE(bus->GetComponent<GearConfig>(), nullptr);
    EXPECT_NE(bus->GetComponent<DistanceCalculation>(), nullptr);
    // The pool of leaving walkers is measured against the last career level, index 9, whose ten
    // stops are the most a level may have.
    const int leaving = LevelTable::RidersLeavingInLevel(9);
    // check may use its transform without a null test, because the loop over the rows asserts that
    // the path was found before calling it.
    struct Row {
        const char* path;
        std::function<bool(Transform*)> check;
        const char* what;
    };
    // With an empty clip list this asks just for the Animation component, which is how the wiper
    // blades are checked; the door leaves must also hold both named clips.
    const auto animated = [](Transform* t, std::vector<std::string> clips) {
        auto* a = t ? t->gameObject()->GetComponent<Animation>() : nullptr;
        if (!a) return false;
        for (const std::string& c : clips)
            if (!a->GetClip(c)) return false;
        return true;
    };
    const Row rows[] = {
        {"BusWiper",
         [&](Transform* t) {
             // The child count is tested first, so && stops before GetChild can be called with an
             // index that is not there.
             return t->childCount() == 2 && animated(t->GetChild(0), {}) && animated(t->GetChild(1), {});
         },
         "two blades with an animation"},
        {"Lights",
         [](Transform* t) {
             if (t->childCount() != 5) return false;
             for (int i = 0; i < 5; ++i)
                 if (!t->GetChild(i)->gameObject()->GetComponent<MeshRenderer>()) return false;
             // Child 1 is the head lights; its own two children are the beams.
             return t->GetChild(1)->childCount() == 2;
         },
         "five lamp meshes, the head lights with two beams"},
        {"Door",
         [&](Transform* t) {
             return t->childCount() == 2 && animated(t->GetChild(0), {"DoorOpen", "DoorClose"}) &&
                    animated(t->GetChild(1), {"DoorOpen", "DoorClose"});
         },
         "two leaves with DoorOpen and DoorClose"},
        {"Trigger/Pick", [](Transform* t) { return IsTrigger(t); }, "a trigger volume"},
        {"Trigger/FrontTrigger", [](Transform* t) { return IsTrigger(t); }, "a trigger two levels down"},
        {"Trigger/BackTrigger", [](Transform* t) { return IsTrigger(t); }, "a trigger two levels down"},
        {"DropPassenger",
         [&](Transform* t) {
             // More walkers than needed are fine, fewer are not.
             if (t->childCount() < leaving) return false;
             for (Transform* d : t->children()) {
                 GameObject* g = d->gameObject();
                 // A single walker that is misnamed, untagged, already active or lacking either
                 // movement component fails the whole row.
                 if (g->name() != "Drop" || !g->CompareTag("Passenger") || g->activeSelf() ||
                     !g->GetComponent<WalkingCharacter>() || !g->GetComponent<NavMeshAgent>())
                     return false;
             }
             return true;
         },
         "inactive Drop walkers, enough for every level"},
        {"Passenger", [](Transform* t) { return t->childCount() >= 17; }, "the seated figures"},
        {"FixedPassenger", [](Transform* t) { return !t->gameObject()->activeSelf(); },
         "a hidden seated figure"},
        {"BusStopCamTransform", [](Transform*) { return true; }, "a camera point"},
        {"CameraView",
         [](Transform* t) {
             int cabins = 0;
             for (Transform* v : t->children()) {
                 auto* view = v->gameObject()->GetComponent<MyBusViewConfig>();
                 if (!view) return false;
                 // The flag adds 1 for a cabin view. Two or more views with a count of exactly 1
                 // leave at least one outside view; a child without a view config has already
                 // failed the row.
                 cabins += view->usesSteeringWheel;
             }
             return t->childCount() >= 2 && cabins == 1;
         },
         "outside views and one cabin view"},
        {"InsideView", [](Transform*) { return true; }, "the cabin"},
        {"Body",
         [](Transform* t) {
             return t->gameObject()->CompareTag("PlayerBody") && IsTrigger(t) && t->childCount() > 0;
         },
         "the body volume tagged PlayerBody, the driver as child 0"},
        {"Audio",
         [](Transform* t) {
             // The sources are found by index, up to the gear shift at 7, so at least 8 children
             // are required.
             if (t->childCount() < 8) return false;
             for (Transform* s : t->children())
                 if (!s->gameObject()->GetComponent<AudioSource>()) return false;
             return true;
         },
         "eight sound sources, the gear shift at 7"},
    };
    for (const Row& r : rows) {
        Transform* t = Path(bus, r.path);
        // Stops at the first missing path, as the check would otherwise be given null.
        ASSERT_NE(t, nullptr) << r.path;
        EXPECT_TRUE(r.check(t)) << r.path << ": expected " << r.what;
    }
    // Compares addresses: the controller must hold the very component on child 7, not another
    // source with the same sound.
    EXPECT_EQ(bus->GetComponent<VehicleController>()->gearShiftSource(),
              Path(bus, "Audio")->GetChild(7)->gameObject()->GetComponent<AudioSource>());

    // Every vehicle is a sibling under one parent, in vehicle order, and only the chosen one is out.
    Transform* vehicles = bus->transform().parent();
    // The child index doubles as the vehicle number, so the order of the siblings matters as much
    // as their count.
    ASSERT_EQ(vehicles->childCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(vehicles->GetChild(i)->gameObject()->activeSelf(), i == 0);
    // The level roots: ten career levels and three bonus levels; the one played is active.
    ASSERT_EQ(gm->levels.size(), 10u);
    ASSERT_EQ(gm->bonus_level.size(), 3u);
    // Slot 0 is the active one, holding the test level here since Load was called with its
    // default.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(gm->levels[static_cast<std::size_t>(i)]->activeSelf(), i == 0);
    EXPECT_NE(GameObject::Find("EventSystem")->GetComponent<EventSystem>(), nullptr);
}

TEST_F(GameplaySceneTest, PanelsAndButtonsAreInTheirPlaces) {
    Load();
    const char* panels[] = {"PausePanel",    "OfferPanel",          "FailedPanel",
                            "CompletePanel", "CareerCompletePanel", "RatingPanel"};
    // Asserted before the panels are fetched by index; a missing one would shift those after it.
    ASSERT_EQ(gm->dialogues->transform().childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Panel(i)->name(), panels[i]);
        EXPECT_FALSE(Panel(i)->activeSelf()) << panels[i];
    }
    EXPECT_EQ(Panel(1)->transform().childCount(), 2);
    EXPECT_EQ(Panel(1)->transform().GetChild(0)->gameObject()->name(), "TimeUpOffer");
    EXPECT_EQ(Panel(1)->transform().GetChild(1)->gameObject()->name(), "FuelEmptyOffer");
    // Fetched by index like the panels, so a new child put ahead of it in the failed panel breaks
    // this.
    EXPECT_EQ(Panel(2)->transform().GetChild(3)->gameObject()->name(), "PedestrianNotice");
    // Every panel's face is opaque: the street or a HUD button showing faintly through reads as a smudge.
    const std::pair<int, const char*> faces[] = {{0, "Frame"},       {1, "TimeUpOffer"}, {1, "FuelEmptyOffer"},
                                                 {2, "Frame"},       {2, "PedestrianNotice"},
                                                 {3, "Frame"},       {4, "Frame"},       {5, "Frame"}};
    for (const auto& [panel, face] : faces) {
        Transform* found = Panel(panel)->transform().Find(face);
        ASSERT_NE(found, nullptr) << panels[panel] << " " << face;
        // Alpha must be exactly 1, so even 0.99 fails; 1 has an exact float value, which makes the
        // plain comparison sound.
        EXPECT_EQ(found->gameObject()->GetComponent<Image>()->color.a, 1.0f) << panels[panel] << " " << face;
    }

    // Every name the dispatcher knows has a button.
    const char* names[] = {"Pause",      "Resume",      "Home",  "Restart",   "Next", "Rate",
                           "Dismiss",    "Music",       "Sound", "0",         "1",    "2",
                           "WatchVideo", "CancelVideo", "Ok",    "RefillCash"};
    for (const char* n : names) {
        bool found = false;
        // Looks through inactive objects too, unlike Control, because the panels were all found
        // closed above and their buttons are hidden with them.
        for (GameObject* g : GameObject::AllObjects())
            found = found || (g->name() == n && g->GetComponent<Button>());
        EXPECT_TRUE(found) << n;
    }
    // The camera button says what it changes over the number of the view it shows.
    GameObject* view = nullptr;
    // Searched among all objects rather than through Control, so it is found whether or not the
    // driving controls are shown yet.
    for (GameObject* g : GameObject::AllObjects())
        if (g->name() == "CameraButton") view = g;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->transform().Find("Caption")->gameObject()->GetComponent<Text>()->text, "VIEW");
    EXPECT_EQ(view->transform().Find("Label")->gameObject()->GetComponent<Text>()->text, "1");

    // The result figures: failure and completion panel, earned cash and total with a hidden highlight.
    ResultShow* result = events->GetComponent<ResultShow>();
    // Index 0 belongs to the failed panel and index 1 to the completion panel, in both lists; the
    // parent checks below hold them to that.
    ASSERT_EQ(result->earned_cash.size(), 2u);
    ASSERT_EQ(result->total_cash.size(), 2u);
    EXPECT_TRUE(result->earned_cash[0]->gameObject()->transform().IsChildOf(&Panel(2)->transform()));
    EXPECT_TRUE(result->total_cash[1]->gameObject()->transform().IsChildOf(&Panel(3)->transform()));
    EXPECT_EQ(result->earned_cash[1]->gameObject()->transform().GetChild(0)->gameObject()->name(),
              "Highlight");
    ASSERT_EQ(result->level_complete_cash.size(), 10u);
    // One payment per career level, so index 9 is the last level's.
    EXPECT_EQ(result->level_complete_cash[9], 5000);

    // The level opens with the engine off: only the engine button, blinking, among the driving controls.
    EXPECT_TRUE(gm->engine_start->activeInHierarchy());
    EXPECT_TRUE(gm->engine_start->GetComponent<Animation>()->isPlaying());
    EXPECT_FALSE(gm->vehicle_controls->activeSelf());
    // Engine on, then "Pause" and "Resume" through the buttons themselves.
    gm->engine_start->GetComponent<Button>()->Press();
    Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(gm->hasEngineStarted);
    EXPECT_TRUE(gm->vehicle_controls->activeSelf());
    // No frame runs between a click and its checks, so the panel and the clock's flag must change
    // within the press itself.
    Click("Pause");
    EXPECT_TRUE(Panel(0)->activeSelf());
    EXPECT_FALSE(events->GetComponent<TimeSystem>()->check);
    Click("Resume");
    EXPECT_FALSE(Panel(0)->activeSelf());
    EXPECT_TRUE(events->GetComponent<TimeSystem>()->check);
}

// Controls at least this big in reference pixels suit a thumb.
constexpr float kThumb = 56.0f;

// Measures the controls in two passes: first size and screen bounds for all of them, hidden ones
// included, then overlap among those shown together under each control scheme.
TEST_F(GameplaySceneTest, HudIsReadableAndControlsDoNotOverlap) {
    Load();
    // With the engine off the driving controls are hidden, and the overlap pass would have little
    // to compare.
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    const Vector2 screen{1280, 720};
    std::vector<GameObject*> controls;
    for (GameObject* g : GameObject::AllObjects()) {
        auto* rt = g->GetComponent<RectTransform>();
        // Leaves out objects without a RectTransform, templates, and those under no canvas, which
        // have no place on the screen to measure.
        if (!rt || g->isTemplate() || !rt->canvas()) continue;
        if (!g->GetComponent<Button>() && !g->GetComponent<EventTrigger>()) continue;
        const Rect r = rt->GetScreenRect(screen);
        EXPECT_GE(r.width, kThumb) << g->name();
        EXPECT_GE(r.height, kThumb) << g->name();
        // A control may touch the edge of the screen: x = 0 passes, and so does a right edge at
        // 1280.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y)
            << g->name();
        controls.push_back(g);
    }
    // Every steering and pedal scheme: the controls on screen together never cover each other.
    const auto overlaps = [&](const std::string& scheme) {
        // Gathered anew on each call, since switching the scheme changes which controls are
        // active. Those inside the dialogue panels are left out, as the panels open over the HUD.
        std::vector<GameObject*> shown;
        for (GameObject* g : controls)
            if (g->activeInHierarchy() && !g->transform().IsChildOf(&gm->dialogues->transform()))
                shown.push_back(g);
        // Takes each pair once. The list keeps the order of AllObjects, and the exemption below
        // expects Minimap ahead of UnlockMap in it.
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const Rect ra = shown[a]->GetComponent<RectTransform>()->GetScreenRect(screen);
                const Rect rb = shown[b]->GetComponent<RectTransform>()->GetScreenRect(screen);
                // Two boxes are apart when one ends before the other begins on either axis. Shared
                // edges count as apart: a control ending at x = 100 and another starting at 100
                // pass.
                const bool apart = ra.x + ra.width <= rb.x || rb.x + rb.width <= ra.x ||
                                   ra.y + ra.height <= rb.y || rb.y + rb.height <= ra.y;
                // The unlock offer lies on the map it unlocks (a tap on the rest of the map opens it).
                if (shown[a]->name() == "Minimap" && shown[b]->name() == "UnlockMap") continue;
                EXPECT_TRUE(apart) << scheme << ": " << shown[a]->name() << " and " << shown[b]->name();
            }
        // The number lets the caller see that controls were really compared; an empty list would
        // pass without checking a single pair.
        return shown.size();
    };
    EXPECT_GT(overlaps("buttons"), 10u);
    // Set before the choice is made, so that scheme 2, the steering wheel, is available. The calls
    // go through the dispatcher with the names its buttons carry.
    DataStorage::HasSteering(true);
    gm->ControlsHandling("2");
    gm->ControlsHandling("Resume");
    overlaps("steering wheel");
    // The wheel chosen above is not undone first, so this pass adds the gear lever to that layout.
    gm->DrivingSwitch(1);
    overlaps("gear lever");
}

TEST_F(GameplaySceneTest, StopsCarryTheirCiviliansSpotsAndBays) {
    Load(false);
    for (int l = 0; l < 10; ++l) {
        const LevelTable::CareerLevel& level = ShippedContent().levels.career[static_cast<std::size_t>(l)];
        // Levels other than the one played are inactive, so their stops are reached through the
        // level root's transform.
        Transform* root = &gm->levels[static_cast<std::size_t>(l)]->transform();
        for (std::size_t k = 0; k < level.stops.size(); ++k) {
            Transform* stop = root->Find("Stop" + std::to_string(k));
            ASSERT_NE(stop, nullptr) << "level " << l << " stop " << k;
            EXPECT_NE(stop->gameObject()->GetComponent<StopHandling>(), nullptr);
            // Later stops start hidden and come on one at a time:
            // TheFirstStopOfTheTestLevelIsServed sees Stop1 appear after Stop0 is done.
            EXPECT_EQ(stop->gameObject()->activeSelf(), k == 0);
            // Found by index, so the group of civilians has to stay the first child of its stop.
            Transform* civilians = stop->GetChild(0);
            // Zero children are right for a stop where nobody waits; the content check demands a
            // waiting civilian only at a level's first stop.
            EXPECT_EQ(civilians->childCount(), level.stops[k].waiting);
            for (Transform* c : civilians->children()) {
                EXPECT_EQ(c->gameObject()->name(), "Pick");
                EXPECT_TRUE(c->gameObject()->CompareTag("Passenger"));
                EXPECT_EQ(c->gameObject()->layer(), Layers::NameToLayer("Passenger"));
            }
            Transform* drop = stop->Find("Drop");
            ASSERT_NE(drop, nullptr);
            EXPECT_NE(drop->gameObject()->GetComponent<PassengerTrigger>(), nullptr);
            // One child per rider who gets off here, taken from the same table that ContentTest
            // compares with PassengerDropCount.
            EXPECT_EQ(drop->childCount(), LevelTable::RidersLeaving(l, static_cast<int>(k)));
            EXPECT_TRUE(IsTrigger(stop->Find("Bay/FrontTrigger")));
            EXPECT_TRUE(IsTrigger(stop->Find("Bay/BackTrigger")));
            // Each stop has its next.
            auto* handling = stop->gameObject()->GetComponent<StopHandling>();
            // With two stops, k = 0 gives 1 < 2 and must have a next stop, while k = 1 gives 2 < 2
            // and must have none.
            EXPECT_EQ(handling->next_parking.get() != nullptr, k + 1 < level.stops.size());
        }
    }
}

// Plays one stop from arrival to departure: park, open the doors, wait for the boarders, close the
// doors. Each step relies on the one before, so a missing button ends the test there.
TEST_F(GameplaySceneTest, TheFirstStopOfTheTestLevelIsServed) {
    Load();
    gm->ToggleEngine();
    Engine::Tick(1.0f / 60.0f);
    // The bus brought to rest in the first bay, facing its way.
    Transform* stop = gm->levels[0]->transform().Find("Stop0");
    // The stop's own transform gives the bay's place and heading, so matching both puts the bus
    // where the front and back triggers can meet.
    bus->transform().SetPositionAndRotation(stop->position(), stop->rotation());
    // Simulated time for the physics to report the triggers and for the game to accept the bus as
    // parked.
    Engine::RunSeconds(1.0f);
    GameObject* open = GameObject::Find("DoorOpen");
    ASSERT_NE(open, nullptr) << "parked in the bay, the doors are offered";
    // The engine was switched on above, so parking itself must have turned it off.
    EXPECT_FALSE(gm->hasEngineStarted);
    open->GetComponent<Button>()->Press();
    // The two civilians walk in; the close button shows when the last has boarded.
    GameObject* close = nullptr;
    // Waits at most 40 x 0.5 = 20 simulated seconds and leaves as soon as the button appears. This
    // relies on Find not returning the button while it is hidden.
    for (int s = 0; s < 40 && !close; ++s) {
        Engine::RunSeconds(0.5f);
        close = GameObject::Find("DoorClose");
    }
    ASSERT_NE(close, nullptr) << "the boarders never arrived";
    // Boarded civilians are no longer children of the stop, so an empty group means nobody was
    // left behind.
    EXPECT_EQ(stop->GetChild(0)->childCount(), 0);
    close->GetComponent<Button>()->Press();
    // Time for the doors to close and the next stop to be brought out.
    Engine::RunSeconds(2.0f);
    EXPECT_EQ(DataStorage::count_stop, 1);
    EXPECT_TRUE(gm->levels[0]->transform().Find("Stop1")->gameObject()->activeSelf());
    EXPECT_TRUE(gm->engine_start->activeInHierarchy());
    EXPECT_EQ(DataStorage::ExperiencePoints(), 50);
}

TEST_F(GameplaySceneTest, RoadsAreOnTheRoadLayerAndPedestriansCanWalk) {
    Load();
    ASSERT_TRUE(NavMesh::HasMesh());
    const int road = Layers::NameToLayer("Road");
    const LevelTable::CareerLevel& test = ShippedContent().levels.test;
    for (const LevelTable::Stop& s : test.stops) {
        RaycastHit hit;
        // Starts 5 m above the stop and reaches 5 m below it. The mask 1 << road limits hits to
        // the Road layer, so a surface on another layer cannot stand in for the street.
        ASSERT_TRUE(Physics::Raycast(s.position + Vector3{0, 5, 0}, Vector3::down(), 10.0f, 1 << road, hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);
    }
    // From the waiting civilians of the first stop to the bus door beside the bay, and across the city.
    Transform* stop = gm->levels[0]->transform().Find("Stop0");
    const Vector3 civilian = stop->GetChild(0)->GetChild(0)->position();
    NavMeshPath path;
    // Aims 1.3 m to the right of the bay's middle, at the side where the door of a parked bus
    // would be.
    EXPECT_TRUE(
        NavMesh::CalculatePath(civilian, stop->position() + stop->right() * 1.3f, NavMesh::AllAreas, path));
    EXPECT_FALSE(path.corners().empty());
    // A goal far from the first stop shows that the walkable areas are joined up, not just present
    // around it. It lies 11 m along x and z from the junction point.
    EXPECT_TRUE(NavMesh::CalculatePath(civilian, ShippedContent().city.Junction(5, 5) + Vector3{11, 0.15f, 11},
                                       NavMesh::AllAreas, path));
}

TEST_F(GameplaySceneTest, EachModeBringsOutItsBusAtItsStart) {
    struct Case {
        // A bonus of -1 means that no bonus level is played, and the bonus row in turn sets level
        // to -1. vehicle is the player's choice, bus the one expected to appear.
        int mode, level, bonus, vehicle;
        const char* bus;
        const char* root;  // the level root shown, or "" for none
    };
    // The middle row chooses vehicle 4 but expects Bus 6: a bonus level brings its own bus and
    // overrules the choice. The other two rows get the bus they chose.
    const Case cases[] = {
        {0, 3, -1, 2, "Bus 2", "Level 3"},
        {0, -1, 1, 4, "Bus 6", "Bonus 1"},
        {1, 0, -1, 5, "Bus 5", ""},
    };
    for (const Case& c : cases) {
        // DataStorage outlives a scene, so it is reset before each row; the run state then has to
        // be set before Load, which builds the scene from it.
        ResetProcessState();
        DataStorage::current_mode = c.mode;
        DataStorage::current_level = c.level;
        DataStorage::bonus_level = c.bonus;
        DataStorage::current_vehicle = c.vehicle;
        Load(false);
        EXPECT_EQ(bus->name(), c.bus);
        const Vector3 p = bus->transform().position();
        bool atStart = false;
        // In free mode the bus may stand at any of the listed starts, so one match within half a
        // metre is enough. Heights are set to 0 on both sides, as the bus has already run a frame
        // on its springs.
        if (c.mode == 1) {
            for (const auto& s : ShippedContent().levels.freeStarts)
                atStart = atStart || Vector3::Distance({s.position.x, 0, s.position.z}, {p.x, 0, p.z}) < 0.5f;
        } else {
            // The bonus index is looked at first, because level is -1 in that row and must not be
            // used as an index.
            const Vector3 s = c.bonus >= 0
                                  ? ShippedContent().levels.bonus[static_cast<std::size_t>(c.bonus)].start.position
                                  : ShippedContent().levels.career[static_cast<std::size_t>(c.level)].start.position;
            atStart = Vector3::Distance({s.x, 0, s.z}, {p.x, 0, p.z}) < 0.5f;
        }
        EXPECT_TRUE(atStart) << c.bus << " at " << p.x << ", " << p.z;
        // Roots are matched by name across both lists, so "Bonus 1" also demands that all the
        // career roots are hidden. In free mode no name matches and every root must be off.
        for (auto& r : gm->levels) EXPECT_EQ(r->activeSelf(), r->name() == c.root) << r->name();
        for (auto& r : gm->bonus_level) EXPECT_EQ(r->activeSelf(), r->name() == c.root) << r->name();
        // Bonus levels hide the first generic control and the fuel gauge; free mode hides the fuel gauge.
        EXPECT_EQ(gm->fuel_handling->gameObject()->activeInHierarchy(), c.mode == 0 && c.bonus == -1);
    }
}

// The career panel opens in place of the completion panel: what the last level paid must be on it.
TEST_F(GameplaySceneTest, TheCareerPanelShowsWhatTheLastLevelPaid) {
    // Sets up the last career level, index 9, both as the level played and as the stored progress,
    // since finishing it is what brings out the career panel.
    DataStorage::current_mode = 0;
    DataStorage::current_level = 9;
    DataStorage::Level(9);
    Load(false);
    // Stands in for a finished run: the pay and the completed flag are set by hand after Load,
    // just before the completion panel is asked for.
    DataStorage::current_level_cash = 300;
    DataStorage::level_complete = true;
    gm->ActivePanel(3);
    // Panel 3 was requested, yet panel 4 must be showing after these six seconds, with panel 3
    // closed again.
    Engine::RunSeconds(6.0f);
    ASSERT_TRUE(Panel(4)->activeInHierarchy());
    EXPECT_FALSE(Panel(3)->activeInHierarchy());
    for (const char* figure : {"Time", "Earned", "XP", "Bonus", "Total"}) {
        SCOPED_TRACE(figure);
        // For "Time" this compares Results/CareerTime with Results/CompleteTime. The second lies
        // in the closed completion panel, which still holds its texts.
        Transform* shown = Path(Panel(4), std::string("Results/Career") + figure);
        Transform* counted = Path(Panel(3), std::string("Results/Complete") + figure);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(shown->gameObject()->GetComponent<Text>()->text, counted->gameObject()->GetComponent<Text>()->text);
    }
    // Equal texts alone would also pass if both panels showed zero, so the total is checked
    // against "0" as well.
    EXPECT_NE(Path(Panel(4), "Results/CareerTotal")->gameObject()->GetComponent<Text>()->text, "0");
}

TEST_F(GameplaySceneTest, HomeAndNextLandOnTheMenus) {
    // Menus and gameplay are registered with one shared copy of the content, which both hold
    // through the shared pointer.
    auto content = std::make_shared<GameContent>(ShippedContent());
    MenuScenes::Register(content);
    GameplayScene::Register(content, GameplaySceneOptions{true, ""});
    // Scenes go by build index here: 6 is gameplay, 4 level selection and 1 the menu that Home
    // leads to.
    SceneManager::LoadSceneImmediate(6);
    Engine::Tick(1.0f / 60.0f);
    // The manager is taken from instance and not from gm, which stays null because this test never
    // calls Load.
    GameManager::instance->ControlsHandling("Next");
    // The change of scene is checked after a frame, not straight after the call that asks for it.
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 4);
    // Level selection leads to loading, which goes on to gameplay by itself.
    ASSERT_NE(GameObject::Find("Select"), nullptr);
    GameObject::Find("Select")->GetComponent<Button>()->Press();
    // One second has to cover the loading scene as well, which moves on without a press.
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 6);
    // Read from instance again, as the gameplay scene was loaded a second time and the first
    // manager went with its scene.
    GameManager::instance->ControlsHandling("Home");
    Engine::Tick(1.0f / 60.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

}  // namespace
}  // namespace game
