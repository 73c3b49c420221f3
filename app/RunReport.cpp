/*
 * Gathers the state of the running game into a JSON tree and writes it out as text. Collect builds
 * the full tree from the loaded scene, the saved values and the recorded events, while Moment
 * takes just the driving part; both read the game afresh at each call and share Bus and the
 * WorldReport functions. A part whose object is absent comes out as null or leaves its key out, so
 * the same code serves menu and gameplay scenes. CanWrite examines the path without opening it,
 * and Write renders the tree through Layout and Flat.
 */
#include "app/RunReport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/WorldReport.h"
#include "data/DataStorage.h"
#include "level/FuelHandling.h"
#include "level/GameManager.h"
#include "level/TimeSystem.h"
#include "level/XPHandling.h"
#include "missions/BusPassenger.h"
#include "platform/ads/Ads.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Core.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/DistanceCalculation.h"

namespace game {

using nlohmann::json;
using platform::GameObject;

namespace {

// A key that was never set is left out instead of appearing with a getter's default. Floats and
// ints sit in separate lists since each is read through its own getter, and a new key shows up
// here only once it is added to the right list.
json Store() {
    const platform::KeyValueStore& kv = platform::KeyValueStore::Current();
    json out = json::object();
    // The keys the game writes; the store cannot list its keys, so they are named here.
    const char* floats[] = {"Sound", "Music"};
    for (const char* k : floats)
        if (kv.HasKey(k)) out[k] = kv.GetFloat(k);
    std::vector<std::string> ints = {
        "SteeringInput", "DrivingInput", "Level", "Rate_Us",     "XP",         "Cash",
        "FreeMode",      "Steering",     "Tilt",  "UserConsent", "NoAdsAllow", "adImageLoadSequence",
        "weeklyUpdate",  "DailyCounter", "AnalyticsFileOff"};
    for (int v = 0; v < 7; ++v) {
        ints.push_back("Bus " + std::to_string(v));
        ints.push_back("UpgradeVersion" + std::to_string(v));
    }
    for (const std::string& k : ints)
        if (kv.HasKey(k)) out[k] = kv.GetInt(k);
    return out;
}

json RunState() {
    return {{"count_stop", DataStorage::count_stop},
            {"level_complete", DataStorage::level_complete},
            {"current_level_cash", DataStorage::current_level_cash},
            {"current_level", DataStorage::current_level},
            {"bonus_level", DataStorage::bonus_level},
            {"mode", DataStorage::current_mode},
            {"vehicle", DataStorage::current_vehicle}};
}

bool IsControl(const GameObject& g) {
    return g.GetComponent<platform::Button>() || g.GetComponent<platform::EventTrigger>() ||
           g.GetComponent<platform::Slider>();
}

const char* KindName(platform::AnalyticsEvent::Kind k) {
    return k == platform::AnalyticsEvent::Kind::Design ? "design" : "progression";
}

// What a menu scene shows: its open panels, and every control on screen with its label and whether it
// responds.
json Menu() {
    json panels = json::array(), controls = json::array();
    for (GameObject* g : GameObject::AllObjects()) {
        // The whole hierarchy is tested because an object can be active itself yet hidden by an
        // inactive parent.
        if (g->isDestroyed() || g->isTemplate() || !g->activeInHierarchy()) continue;
        if (g->CompareTag("MenuPanel")) panels.push_back(g->name());
        if (!IsControl(*g)) continue;
        json c = {{"name", g->name()}};
        if (auto* t = g->GetComponentInChildren<platform::Text>()) c["text"] = t->text;
        if (auto* s = g->GetComponent<platform::Selectable>()) c["interactable"] = s->interactable;
        if (auto* s = g->GetComponent<platform::Slider>()) c["value"] = s->value();
        controls.push_back(c);
    }
    return {{"panels", panels}, {"widgets", controls}};
}

json Bus() {
    // Stays null when no object carries the Player tag. The speed and odometer keys depend on
    // their components, so a reader must allow for a bus without them.
    json bus = nullptr;
    if (GameObject* b = GameObject::FindWithTag("Player")) {
        const platform::Vector3 p = b->transform().position();
        bus = {{"name", b->name()}, {"position", {p.x, p.y, p.z}}};
        if (auto* vc = b->GetComponent<platform::VehicleController>()) {
            bus["speed"] = vc->speed();
            bus["display_speed"] = vc->displaySpeed();
            bus["gear"] = vc->currentGear();
        }
        if (auto* d = b->GetComponent<DistanceCalculation>()) bus["distance_m"] = d->total_travelled_distance;
    }
    return bus;
}

// Pretty-printed, but a value that fits on a line of kLineWidth characters stays on one, so a point, a
// sound source or a panel reads as one line instead of ten.
constexpr std::size_t kLineWidth = 200;

// Writes v on one line with a space after each comma and colon, which dump() without an indent
// does not give: {"x":1,"y":[2,3]} becomes {"x": 1, "y": [2, 3]}. Keys pass through json's own
// dump so that quotes and control characters in object names are escaped.
std::string Flat(const json& v) {
    if (!v.is_structured()) return v.dump();
    std::string out = v.is_object() ? "{" : "[";
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != v.begin()) out += ", ";
        if (v.is_object()) out += json(it.key()).dump() + ": ";
        out += Flat(*it);
    }
    return out + (v.is_object() ? "}" : "]");
}

// Appends v to out, trying the flat form first and breaking it up one level at a time. The width
// counts two spaces per depth plus the value, not its key or comma: at depth 3 a 194-character
// array stays whole (194 + 6 = 200) and one of 195 is split. A plain string or number is not
// split, whatever its length.
void Layout(const json& v, std::size_t depth, std::string& out) {
    std::string flat = Flat(v);
    if (!v.is_structured() || flat.size() + depth * 2 <= kLineWidth) {
        out += flat;
        return;
    }
    // The caller has already written this value's indent and key, so the opening bracket continues
    // that line and only the members and the closing bracket are indented here.
    const std::string inner((depth + 1) * 2, ' ');
    out += v.is_object() ? "{\n" : "[\n";
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it != v.begin()) out += ",\n";
        out += inner;
        if (v.is_object()) out += json(it.key()).dump() + ": ";
        Layout(*it, depth + 1, out);
    }
    out += "\n" + std::string(depth * 2, ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

// engine_started is null without a GameManager, which keeps that case apart from an engine not yet
// started; Collect leaves the key out instead. Both arms are wrapped in json because the
// conditional needs one common type.
json RunReport::Moment(double simulatedSeconds) {
    const GameManager* gm = GameManager::instance.get();
    return {{"simulated_seconds", simulatedSeconds},
            {"engine_started", gm ? json(gm->hasEngineStarted) : json(nullptr)},
            {"bus", Bus()},
            {"route", WorldReport::Route()},
            {"camera", WorldReport::Camera()},
            {"controls", WorldReport::Controls()},
            {"audio", WorldReport::Audio()}};
}

json RunReport::Collect(double simulatedSeconds, long long frames) {
    json r;
    r["simulated_seconds"] = simulatedSeconds;
    r["frames"] = frames;
    const platform::Scene scene = platform::SceneManager::GetActiveScene();
    r["scene"] = {{"index", scene.buildIndex}, {"name", scene.name}};
    r["scene_name"] = scene.name;
    // The last scene in the build is the one not treated as a menu: with seven scenes, indices 0
    // to 5 get the block and 6 does not.
    if (scene.buildIndex >= 0 && scene.buildIndex < platform::SceneManager::sceneCountInBuildSettings() - 1)
        r["menu"] = Menu();
    r["store"] = Store();
    r["run_state"] = RunState();

    json xp = {{"stored", DataStorage::ExperiencePoints()}};
    if (auto* h = platform::FindObjectOfType<XPHandling>(true); h && h->xp_text)
        xp["text"] = h->xp_text->text;
    r["xp"] = xp;

    GameManager* gm = GameManager::instance.get();
    json panels = json::array();
    // Panels report their own active flag, not the hierarchy's, so a panel switched on under a
    // hidden parent still reads active. The index is its position among the children of dialogues.
    if (gm && gm->dialogues) {
        platform::Transform& d = gm->dialogues->transform();
        for (int i = 0; i < d.childCount(); ++i) {
            GameObject* p = d.GetChild(i)->gameObject();
            json children = json::array();
            for (platform::Transform* c : p->transform().children())
                children.push_back(
                    {{"name", c->gameObject()->name()}, {"active", c->gameObject()->activeSelf()}});
            panels.push_back(
                {{"index", i}, {"name", p->name()}, {"active", p->activeSelf()}, {"children", children}});
        }
    }
    r["dialogues"] = panels;
    if (gm) r["engine_started"] = gm->hasEngineStarted;

    json widgets = json::object(), texts = json::object();
    // Hidden objects are walked too. A shown control overwrites the entry and a hidden one only
    // fills a gap, so a name ends up true if any control bearing it is shown: hidden then shown
    // gives true, shown then hidden stays true. Texts differ, as the first object of a name wins
    // even when hidden.
    for (GameObject* g : GameObject::AllObjects()) {
        if (g->isDestroyed() || g->isTemplate() || !g->GetComponent<platform::RectTransform>()) continue;
        // The first control of a name decides, unless a later one of the same name is shown.
        if (IsControl(*g) && (!widgets.contains(g->name()) || g->activeInHierarchy()))
            widgets[g->name()] = g->activeInHierarchy();
        if (auto* t = g->GetComponent<platform::Text>(); t && !texts.contains(g->name()))
            texts[g->name()] = t->text;
    }
    r["widgets"] = widgets;
    r["texts"] = texts;

    json clock = nullptr;
    if (auto* ts = platform::FindObjectOfType<TimeSystem>(true))
        clock = {{"text", ts->timer ? ts->timer->text : ts->timeFormat},
                 {"time", ts->time},
                 {"running", ts->check},
                 {"total_time", ts->total_time}};
    r["clock"] = clock;

    json fuel = nullptr;
    if (auto* f = platform::FindObjectOfType<FuelHandling>(true)) {
        fuel = {{"remaining_km", f->remainingDistance},
                {"empty", f->check},
                {"shown", f->gameObject()->activeInHierarchy()}};
        if (auto* img = f->GetComponent<platform::Image>()) fuel["fill"] = img->fillAmount();
    }
    r["fuel"] = fuel;

    // The bus, route, camera, controls and audio blocks use the same keys and functions as Moment,
    // so a kept mark can be compared with the end state field by field.
    r["bus"] = Bus();
    // Riders moved so far: the seated figures shown as boarders arrived, and hidden as riders left.
    json riders = nullptr;
    if (auto* p = platform::FindObjectOfType<BusPassenger>(true))
        riders = {{"boarded", p->active_index}, {"alighted", p->deactive_index}};
    r["passengers"] = riders;
    r["route"] = WorldReport::Route();
    r["camera"] = WorldReport::Camera();
    r["controls"] = WorldReport::Controls();
    r["audio"] = WorldReport::Audio();

    json events = json::array();
    for (const platform::AnalyticsEvent& e : platform::Analytics::Events()) {
        json ev = {{"kind", KindName(e.kind)}};
        if (e.kind == platform::AnalyticsEvent::Kind::Design) {
            ev["name"] = e.name;
            // Tests whether a value was given, not what it is, so an event sent with 0 still
            // reports it.
            if (e.value) ev["value"] = *e.value;
        } else {
            ev["status"] = platform::ProgressionStatusName(e.status);
            ev["part1"] = e.part1;
            ev["part2"] = e.part2;
        }
        events.push_back(ev);
    }
    r["analytics"] = events;
    if (const platform::LocalAnalyticsSink* sink = platform::Analytics::Local())
        r["analytics_file"] = {{"path", sink->logPath().string()},
                               {"lines_written", sink->linesWritten()},
                               {"write_failures", sink->writeFailures()}};
    const platform::LocalAdProvider* ads = platform::Ads::Local();
    r["ads"] = ads ? ads->Report() : json(nullptr);

    json lines = json::array();
    for (const platform::Debug::Line& l : platform::Debug::Lines()) {
        const char* level = l.level == platform::Debug::Level::Info      ? "info"
                            : l.level == platform::Debug::Level::Warning ? "warning"
                                                                         : "error";
        lines.push_back({{"level", level}, {"text", l.text}});
    }
    r["debug"] = lines;
    return r;
}

// The filesystem calls take an error_code and therefore answer false instead of throwing on a path
// they cannot examine. The answer holds for the moment of the call, so Write still reports
// failures of its own.
bool RunReport::CanWrite(const std::string& file, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path path(file);
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = file + ": is a folder, not a file";
        return false;
    }
    // A bare name such as report.json has no parent path, and an empty folder would fail the next
    // test, so the current folder stands in; out/report.json gives out.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        error = file + ": cannot be written (there is no folder " + folder.string() + ")";
        return false;
    }
    // A new file needs only a writable folder; one that exists must be writable itself too.
    if (::access(folder.c_str(), W_OK) != 0 || (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)) {
        error = file + ": cannot be written";
        return false;
    }
    return true;
}

bool RunReport::Write(const json& report, const std::string& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = file + ": cannot be written";
        return false;
    }
    std::string text;
    Layout(report, 0, text);
    out << text << "\n";
    if (!out) {
        error = file + ": writing failed";
        return false;
    }
    return true;
}

}  // namespace game
