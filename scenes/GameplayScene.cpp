/*
 * Puts together the whole driving scene each time the scene's builder runs. Build first makes the
 * world: city, level roots, start points and vehicles. It then hangs the controllers on
 * "EventHandling", builds the HUD around them, and joins the two by filling the controllers'
 * fields from the HUD and the level table. The choices saved in DataStorage decide which starts
 * are laid out, which buses are built in full and which road blocks are used, so they must be set
 * before the build. Lists indexed by level or vehicle are filled in table order throughout. The
 * navigation mesh is baked last.
 */
#include "scenes/GameplayScene.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/FuelHandling.h"
#include "level/GameManager.h"
#include "level/MapView.h"
#include "level/MessagePopUp.h"
#include "level/ResultShow.h"
#include "level/TimeSystem.h"
#include "level/XPHandling.h"
#include "missions/BusPassenger.h"
#include "missions/ObstaclesController.h"
#include "missions/ParkingTarget.h"
#include "missions/PassengerDropCount.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipLibrary.h"
#include "scenes/SceneSounds.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/minimap/Minimap.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/FollowCamera.h"
#include "scenes/BusBuilder.h"
#include "scenes/CityBuilder.h"
#include "loaders/GameContent.h"
#include "scenes/HudBuilder.h"
#include "level/ObjectiveLine.h"
#include "traffic/help.h"
#include "scenes/ScreenAnalytics.h"
#include "scenes/LevelBuilder.h"
#include "scenes/RouteRibbon.h"
#include "scenes/SceneKit.h"
#include "vehicle/BlinkingEffect.h"
#include "vehicle/CameraControl.h"
#include "vehicle/DoorsHandling.h"
#include "vehicle/GearConfig.h"
#include "vehicle/RpmText.h"
#include "vehicle/SpeedNeedle.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControl.h"
#include "vehicle/VehicleManager.h"

using namespace platform;

namespace game {

namespace {

template <class T>
Ref<T> R(T* p) {
    return Ref<T>(p);
}

// Keeps order and length, so an index into the pointer list is also the index into the result; the
// level, vehicle and button lists below rely on that.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& list) {
    std::vector<Ref<T>> out;
    for (T* p : list) out.emplace_back(p);
    return out;
}

// Reads slot 0 from the test level when that option is on and every other slot from the career
// table. The level root, start point, time limit, cash and fuel all come through here, so the test
// level replaces level 0 as a whole. i must be a valid career index.
const LevelTable::CareerLevel& CareerAt(const GameContent& c, const GameplayScene::Options& o, int i) {
    return o.testLevel && i == 0 ? c.levels.test : c.levels.career[static_cast<std::size_t>(i)];
}

const AudioClipLibrary* SoundLibrary(const std::string& folder) { return SceneSounds::Library(folder); }

// The sound channels of SoundManager under "EventHandling", and its clips: generated ones when the folder
// has them, silent stand-ins otherwise.
void Sounds(SoundManager* sound, Transform* events, const std::string& folder) {
    // The order of creation is the channel number: the constants such as kIndicatorChannel index
    // this list. The channels must exist before the silent fallback further down, which sets clips
    // on two of them.
    for (int i = 0; i < 6; ++i) {
        auto* s = GameObject::Create("Channel " + std::to_string(i), events)->AddComponent<AudioSource>();
        s->setPlayOnAwake(false);
        sound->audio_source.emplace_back(s);
    }
    if (const AudioClipLibrary* library = SoundLibrary(folder)) {
        try {
            SoundClips::LoadInto(*sound, *library);
            // Loaded clips end the set-up here. A missing library or an exception from the loading
            // falls through to the silent clips instead, so the scene still builds.
            return;
        } catch (const std::exception& e) {
            Debug::LogWarning(std::string("sounds: ") + e.what() + "; playing silence");
        }
    }
    // Nine half-second clips give indices 0 to 8 something to play. The indicator and reverse
    // channels also get a looping clip of their own.
    for (int i = 0; i < 9; ++i) sound->clips.push_back(AudioClip::Silent("Clip " + std::to_string(i), 0.5f));
    for (int channel : {SoundManager::kIndicatorChannel, SoundManager::kReverseChannel}) {
        sound->audio_source[static_cast<std::size_t>(channel)]->setClip(AudioClip::Silent("Loop", 0.5f));
        sound->audio_source[static_cast<std::size_t>(channel)]->setLoop(true);
    }
    sound->music_sound_sprites = {"music_off", "music_on", "sound_off", "sound_on"};
}

// The bus's own sounds: its engine loops and gear shifts, when the generated clips are there.
void BusSounds(GameObject* bus, const std::string& folder) {
    const AudioClipLibrary* library = SoundLibrary(folder);
    if (!library) return;
    if (auto* engine = bus->GetComponent<EngineSound>()) {
        // Each loop is looked up on its own, so when only one is found the other field keeps what
        // it had.
        if (auto in = library->Find("engine_inside_loop")) engine->insideClip = in;
        if (auto out = library->Find("engine_outside_loop")) engine->outsideClip = out;
    }
    if (auto* gears = bus->GetComponent<GearConfig>()) {
        auto up = library->Find("gear_shift_up"), down = library->Find("gear_shift_down");
        // The list is replaced only with both clips in hand, shift up at index 0 and shift down at
        // 1; with one missing it stays as it was.
        if (up && down) gears->gearShiftingClips = {up, down};
    }
}

}  // namespace

void GameplayScene::Register(std::shared_ptr<const GameContent> content, Options options) {
    // The closure owns a share of the content and a copy of the options, so both outlive the
    // caller. DataStorage is not captured: it is read afresh each time the builder runs.
    SceneManager::SetBuilder(kBuildIndex, [content, options] { Build(*content, options); });
}

void GameplayScene::Build(const GameContent& content, const Options& options) {
    // Declared first and so destroyed last: the hold spans all the creation, wiring and baking
    // below. Shortening its scope would end it while fields are still unset.
    ActivationHold hold;
    const LevelTable& levels = content.levels;

    // The city and what pedestrians and the route line may walk on.
    CityBuilder::Built city = CityBuilder::Build(content.city);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->type = Light::Type::Directional;

    // Levels, start points and vehicles.
    GameObject* levelRoot = GameObject::Create("Levels");
    std::vector<GameObject*> careerRoots, bonusRoots;
    // The largest counts over all career levels, used to fit out the buses built below, so one
    // fit-out is enough for whichever level is played.
    int leaving = 0, seated = 0;
    for (int i = 0; i < LevelTable::kCareerLevels; ++i) {
        const LevelTable::CareerLevel& level = CareerAt(content, options, i);
        careerRoots.push_back(LevelBuilder::Career(level, i, i, content.city, &levelRoot->transform()));
        int boarding = 0;
        for (const LevelTable::Stop& s : level.stops) boarding += s.waiting;
        leaving = std::max(leaving, LevelTable::RidersLeavingInLevel(i));
        // Seats must do for those who board and for those who leave. A level whose stops have 3
        // and 4 waiting boards 7; if 5 leave, it raises seated to at least 7 and leaving to at
        // least 5.
        seated = std::max({seated, boarding, LevelTable::RidersLeavingInLevel(i)});
    }
    GameObject* bonusRoot = GameObject::Create("BonusLevels");
    for (int i = 0; i < LevelTable::kBonusLevels; ++i)
        bonusRoots.push_back(
            LevelBuilder::Bonus(levels.bonus[static_cast<std::size_t>(i)], i, &bonusRoot->transform()));

    GameObject* starts = GameObject::Create("StartPoints");
    // One list serves both modes: by career level, or ten spread over the city for free mode.
    std::vector<GameObject*> vehicleStarts, schoolStarts;
    // Mode 0 lists one start per career level; any other mode lists the free starts. An index into
    // this list therefore means a different thing in each mode.
    if (DataStorage::current_mode != 0) {
        for (std::size_t i = 0; i < levels.freeStarts.size(); ++i)
            vehicleStarts.push_back(LevelBuilder::Point("FreeStart " + std::to_string(i),
                                                        levels.freeStarts[i], &starts->transform()));
    } else {
        for (int i = 0; i < LevelTable::kCareerLevels; ++i)
            vehicleStarts.push_back(LevelBuilder::Point(
                "Start " + std::to_string(i), CareerAt(content, options, i).start, &starts->transform()));
    }
    for (std::size_t i = 0; i < levels.bonus.size(); ++i)
        schoolStarts.push_back(LevelBuilder::Point("SchoolStart " + std::to_string(i), levels.bonus[i].start,
                                                   &starts->transform()));

    GameObject* vehicleRoot = GameObject::Create("Vehicles");
    BusBuilder::Options bus;
    bus.leavingRiders = leaving;
    bus.seatedFigures = seated;
    // Made once, before the loop: the same lamp set goes into the options of each bus and later to
    // VehicleControl, which is given its head, reverse and brake materials.
    bus.lamps = BusBuilder::LampMaterials::Make();
    std::vector<GameObject*> vehicles;
    const auto& figures = content.vehicles.figures;
    // Only the buses this play can bring out are built in full (the chosen one, and the school bus in a
    // bonus level); the others keep their place in the list, so indices and sibling order hold, as empty
    // stand-ins that cost the frame nothing.
    for (std::size_t i = 0; i < figures.vehicles.size(); ++i) {
        const int n = static_cast<int>(i);
        // With current_vehicle 2 and bonus_level -1, only bus 2 is built in full. With bonus_level
        // 0, the school bus is built as well.
        const bool used = n == DataStorage::current_vehicle ||
                          (n == VehicleTable::kSchoolBus && DataStorage::bonus_level != -1);
        // The options are reused from bus to bus and only the colour changes. The colour list
        // needs an entry for each vehicle figure, here and again where the body textures are made.
        bus.colour = content.vehicles.colours[i];
        GameObject* v = used ? BusBuilder::Build(figures.vehicles[i], n, bus, &vehicleRoot->transform())
                             : GameObject::Create("Bus " + std::to_string(n), &vehicleRoot->transform());
        if (used) BusSounds(v, options.soundsDirectory);
        v->SetActive(false);
        vehicles.push_back(v);
    }

    // The outside camera.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    // The HUD is laid out for a 16:9 screen at least as wide; narrower windows keep that sideways view.
    cam->AddComponent<Camera>()->fitAspect = 16.0f / 9.0f;
    cam->AddComponent<AudioListener>();
    auto* follow = cam->AddComponent<FollowCamera>();

    // "EventHandling": the level controller and its companions. The vehicle set-up comes first, so the
    // chosen bus is out before anything else wakes.
    GameObject* events = GameObject::Create("EventHandling");
    auto* manager = events->AddComponent<VehicleManager>();
    auto* gm = events->AddComponent<GameManager>();
    auto* control = events->AddComponent<VehicleControl>();
    auto* doors = events->AddComponent<DoorsHandling>();
    auto* camera = events->AddComponent<CameraControl>();
    auto* wheel = events->AddComponent<SteeringWheel>();
    auto* clock = events->AddComponent<TimeSystem>();
    auto* result = events->AddComponent<ResultShow>();
    auto* xp = events->AddComponent<XPHandling>();
    auto* popups = events->AddComponent<MessagePopUp>();
    auto* sound = events->AddComponent<SoundManager>();
    events->AddComponent<PassengerDropCount>();
    events->AddComponent<BusPassenger>();
    auto* target = events->AddComponent<ParkingTarget>();
    auto* obstacles = events->AddComponent<ObstaclesController>();
    auto* blinking = events->AddComponent<BlinkingEffect>();
    // Comes after the SoundManager is added, as it fills that component's channel and clip lists;
    // the channels become children of "EventHandling".
    Sounds(sound, &events->transform(), options.soundsDirectory);

    // Needs the five controllers to exist already, and everything wired from hud below needs this
    // call to have run. That fixes its place between the two.
    const HudBuilder::Hud hud = HudBuilder::Build({gm, control, camera, doors, sound});
    ScreenAnalytics::Gameplay(hud.canvas ? hud.canvas->gameObject() : nullptr, hud.dialogues);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    // The vehicles and where they start.
    manager->vehicles = Refs(vehicles);
    // Holds career or free-mode starts, as chosen above. The school bus starts are a separate
    // list, indexed by bonus level in either mode.
    manager->vehicle_position = Refs(vehicleStarts);
    manager->school_bus_position = Refs(schoolStarts);
    manager->map = hud.minimap;
    // Runs after the manager has its vehicle list and start points.
    figures.ApplyUpgrades(*manager);

    // Driving.
    control->gear_box = Refs(hud.gearMarks);
    control->seat_belt_btn = hud.seatBelt;
    control->headlight_material = bus.lamps.head;
    control->reverselight_material = bus.lamps.reverse;
    control->brakelight_material = bus.lamps.brake;
    control->speed_text = hud.speedText;
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const Color c = content.vehicles.colours[i];
        control->busTextures.push_back(
            {Texture::Solid("Body " + std::to_string(i), c),
             Texture::Solid("BodyNormal " + std::to_string(i), {0.5f, 0.5f, 1.0f, 1.0f})});
    }
    wheel->UI_Element = hud.steeringWheel;
    blinking->blinking_buttons = Refs(hud.indicatorButtons);
    blinking->buttons_sprite = HudBuilder::IndicatorSprites();
    doors->door_btn = Refs(hud.doorButtons);
    // The HUD must supply at least two door buttons, with the opening one first.
    hud.objective->openButton = hud.doorButtons[0];
    hud.objective->closeButton = hud.doorButtons[1];
    // The driving help box in the top-left corner; H hides and shows it. It is never drawn over a panel or
    // the full map.
    help* helpBox = GameObject::Create("Help")->AddComponent<help>();
    // Captures Refs and tests them before use, so a map or controller that no longer exists counts
    // as not covering the box.
    helpBox->coveredWhen = [controller = R(gm), map = R(hud.mapView)] {
        return (map && map->isOpen()) || (controller && controller->AnyPanelShown());
    };
    camera->camera_view = follow;
    camera->cameraNoText = {R(hud.cameraNumber)};

    // The clock, the fuel, the result and the XP.
    for (int i = 0; i < LevelTable::kCareerLevels; ++i) {
        const LevelTable::CareerLevel& level = CareerAt(content, options, i);
        // Pushed in level order, so current_level indexes both lists. This must come before the
        // opening clock text below, which reads the limit back.
        clock->required_time.push_back(level.timeLimit);
        result->level_complete_cash.push_back(level.completionCash);
    }
    clock->timer = hud.timer;
    // The clock shows the level's limit until the engine starts it.
    if (TimeSystem::CountsDown() && DataStorage::current_level >= 0 &&
        DataStorage::current_level < LevelTable::kCareerLevels) {
        // The range check above guards this index. The cast drops any fraction of a second.
        const int limit =
            static_cast<int>(clock->required_time[static_cast<std::size_t>(DataStorage::current_level)]);
        // A limit of 125 gives minutes 2 and seconds 5, and the padding turns that into "02:05".
        // Minutes are not capped: 6000 gives "100:00".
        const std::string mm = std::to_string(limit / 60), ss = std::to_string(limit % 60);
        hud.timer->text = (mm.size() < 2 ? "0" + mm : mm) + ":" + (ss.size() < 2 ? "0" + ss : ss);
    }
    // The speed dial: the needle and the gear with its revolutions bar.
    hud.speedNeedle->AddComponent<SpeedNeedle>();
    hud.gearText->gameObject()->AddComponent<RpmText>()->fillBar = hud.rpmBar;
    // The component sits on the gauge's own object rather than on "EventHandling"; the controller
    // gets a pointer to it below. It takes one distance per career level, in level order.
    auto* fuel = hud.fuelGauge->gameObject()->AddComponent<FuelHandling>();
    for (int i = 0; i < LevelTable::kCareerLevels; ++i)
        fuel->total_distance.push_back(CareerAt(content, options, i).fuelKm);
    result->distance = Refs(hud.distance);
    result->time = Refs(hud.time);
    result->earned_cash = Refs(hud.earnedCash);
    result->xp = Refs(hud.xp);
    result->bonus = Refs(hud.bonus);
    result->total_cash = Refs(hud.totalCash);
    xp->xp_text = hud.xpText;
    popups->positive_points_msg = Refs(hud.gains);
    popups->negative_points_msg = Refs(hud.losses);
    popups->cash_message = hud.cashMessage;
    popups->seat_belt_message = hud.seatBeltMessage;
    popups->wrongDirection_message = hud.wrongDirectionMessage;

    // Sound controls.
    sound->music_slider = hud.musicSlider;
    sound->sound_slider = hud.soundSlider;
    sound->music_sound = Refs(hud.audioIcons);

    // The map marker templates of the stops.
    for (int k = 0; k < 2; ++k)
        target->target_template.emplace_back(GameObject::CreateTemplate("StopMarker " + std::to_string(k)));

    // The level controller.
    gm->m_mapComponent = hud.minimap;
    gm->fuel_handling = fuel;
    gm->minimapUI = hud.minimapCanvas;
    gm->generic_controls = hud.genericControls;
    gm->vehicle_controls = hud.vehicleControls;
    gm->controls = Refs(hud.controls);
    gm->normalLevelObjects = Refs(hud.normalLevelObjects);
    gm->dialogues = hud.dialogues;
    gm->pause_btns = Refs(hud.steeringChoice);
    gm->pause_btn_unpressed = HudBuilder::kChoiceOff;
    gm->pause_btn_pressed = HudBuilder::kChoiceOn;
    gm->driving_selection_arrow = Refs(hud.drivingArrows);
    gm->music_sound_slider = Refs(hud.audioSliders);
    gm->levels = Refs(careerRoots);
    gm->bonus_level = Refs(bonusRoots);
    gm->engine_start = hud.engine;
    gm->minimapTransform = hud.minimapHome;
    // The road blocks of the career level played; elsewhere the empty set on "EventHandling".
    gm->m_obstaclesController = obstacles;
    // Mode, bonus level and range are all checked because current_level indexes careerRoots next.
    // In mode 0 with no bonus level, level 3 takes the set under careerRoots[3]; a root without an
    // "Obstacles" child leaves the empty set in place.
    if (DataStorage::current_mode == 0 && DataStorage::bonus_level == -1 && DataStorage::current_level >= 0 &&
        DataStorage::current_level < LevelTable::kCareerLevels)
        if (Transform* set =
                careerRoots[static_cast<std::size_t>(DataStorage::current_level)]->transform().Find(
                    "Obstacles"))
            gm->m_obstaclesController = set->gameObject()->GetComponent<ObstaclesController>();
    gm->GetMoreTimeButton = hud.getMoreTime;
    gm->GetMoreFuelButton = hud.getMoreFuel;
    gm->unlockMapButton = hud.unlockMap;
    gm->unlockTiltButton = hud.unlockTilt;
    gm->unlockSteeringButton = hud.unlockSteering;
    gm->doubleYourRewardButton = hud.doubleReward;
    gm->careerModeObjects = Refs(hud.careerModeObjects);
    gm->freeModeObjects = Refs(hud.freeModeObjects);
    // The map's route query below finds the copies by the name "RouteLine(Clone)", so a new name
    // here must be matched there.
    GameObject* line = GameObject::CreateTemplate("RouteLine");
    gm->pathLineRenderer = line->AddComponent<LineRenderer>();
    RouteRibbon::Dress(*gm->pathLineRenderer);

    // The minimap swaps its object lists only while the engine runs, and re-hides the bonus-level objects.
    Ref<GameManager> controller(gm);
    // Answers false once the controller is gone, as well as before the engine has started.
    hud.minimap->switchObjectsWhen = [controller] { return controller && controller->hasEngineStarted; };
    hud.minimap->afterSmallLayout = [controller] {
        if (controller) controller->LockNormalLevelObjects();
    };
    // The full map draws the route lines laid for the bus (copies of the line template).
    hud.minimap->route = [] {
        // Searches the scene afresh on each call, so lines laid or removed since the last one are
        // accounted for. The "(Clone)" in the name leaves out the template itself, and a line with
        // fewer than two points has no stretch to draw, so it is skipped.
        std::vector<std::vector<Vector3>> lines;
        for (LineRenderer* l : FindObjectsOfType<LineRenderer>())
            if (l->enabled() && l->gameObject()->name() == "RouteLine(Clone)" && l->positionCount() > 1)
                lines.push_back(l->GetPositions());
        return lines;
    };

    // Uses the surfaces collected by CityBuilder at the top. The hold is still alive here, so the
    // bake is finished before the hold ends.
    NavMesh::Bake(city.navigation);
}

}  // namespace game
