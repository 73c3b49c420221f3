/*
 * Turns the running scene into four separate JSON sections: route lines, camera view, driving
 * controls and audio sources. Each call reads the objects as they stand and keeps nothing for the
 * next one, so no section depends on another having been built. Floating-point figures and
 * positions pass through the small helpers at the top, which give them one form throughout. A
 * missing bus, main camera or steering wheel is written as null, so a reader can tell it from a
 * value of zero.
 */
#include "app/WorldReport.h"

#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "missions/ShowGoldenPath.h"
#include "missions/ShowPath.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CameraControl.h"
#include "vehicle/MyBusViewConfig.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControl.h"

namespace game {

using nlohmann::json;
using platform::GameObject;
using platform::Vector3;

namespace {

// Millimetres are finer than anything a check looks at, and keep float noise out of run comparisons.
double Round(double v) {
    // For example 1.23456 becomes 1234.56, then 1235, then 1.235. -0.0004 rounds to negative zero,
    // which compares equal to 0.0 and so leaves as plain zero.
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // no "-0.0"
}

json Point(Vector3 p) {
    return json::array({Round(p.x), Round(p.y), Round(p.z)});
}

// Climbs from the object to its root, putting each parent's name in front, so a button in a panel
// on a canvas reads "canvas/panel/button". Null gives an empty string, and siblings with the same
// name give the same path.
std::string PathOf(const GameObject* g) {
    std::string path;
    for (const platform::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Builds the part that both kinds of route line share; Route adds "area_mask" afterwards. An empty
// line keeps all its keys, with count 0, null ends and an empty list.
json Line(const platform::Component& owner, const char* kind, const platform::LineRenderer& line,
          const GameObject* target) {
    const std::vector<Vector3>& points = line.GetPositions();
    json list = json::array();
    for (const Vector3& p : points) list.push_back(Point(p));
    // The JSON library makes an object of such a list only while every entry is a pair that starts
    // with a string; one entry of another shape would turn the whole into an array.
    return {{"owner", PathOf(owner.gameObject())},
            {"kind", kind},
            {"target", target ? Point(target->transform().position()) : json(nullptr)},
            {"count", points.size()},
            {"first", points.empty() ? json(nullptr) : Point(points.front())},
            {"last", points.empty() ? json(nullptr) : Point(points.back())},
            {"points", list}};
}

}  // namespace

json WorldReport::Route() {
    const GameManager* gm = GameManager::instance.get();
    json lines = json::array();
    // One pass over the objects keeps the lines in creation order whichever variant draws them.
    for (GameObject* g : GameObject::AllObjects()) {
        // Only objects that are live and active in the scene count, so a hidden parent takes its
        // route lines out of the report too.
        if (g->isDestroyed() || g->isTemplate() || !g->activeInHierarchy()) continue;
        if (auto* p = g->GetComponent<ShowPath>(); p && p->enabled() && p->_lineRenderer) {
            json line = Line(*p, "path", *p->_lineRenderer, p->target.get());
            // This kind carries no mask here; -1 keeps the key present in both kinds of line.
            line["area_mask"] = -1;
            lines.push_back(line);
        }
        if (auto* p = g->GetComponent<ShowGoldenPath>(); p && p->enabled() && p->_lineRenderer) {
            json line = Line(*p, "golden", *p->_lineRenderer, p->target.get());
            const int heading = p->currentObstacle();
            // The mask belongs to the obstacle now headed for. With three masks, 0 to 2 pick one,
            // while -1 or 3 gives -1 instead of reading outside the list.
            line["area_mask"] = heading >= 0 && heading < static_cast<int>(p->areaMask.size())
                                    ? p->areaMask[static_cast<std::size_t>(heading)]
                                    : -1;
            lines.push_back(line);
        }
    }
    json heading = nullptr;
    if (const GameObject* bus = GameObject::FindWithTag("Player"))
        heading = Round(bus->transform().eulerAngles().y);
    return {{"heading_index", gm ? json(gm->currentObstacle) : json(nullptr)},
            {"bus_heading", heading},
            {"lines", lines}};
}

json WorldReport::Camera() {
    const CameraControl* control = platform::FindObjectOfType<CameraControl>(true);
    if (!control) return nullptr;
    json views = json::array();
    // An empty slot is kept as an empty name, so that view_index still points at the right entry
    // of the list.
    for (const auto& v : control->camViewConfig) views.push_back(v ? v->gameObject()->name() : "");
    const int index = control->camViewindex;
    // An index outside the list leaves view null: the raw index is still reported, with a null
    // name and cabin false.
    const MyBusViewConfig* view = index >= 0 && index < static_cast<int>(control->camViewConfig.size())
                                      ? control->camViewConfig[static_cast<std::size_t>(index)].get()
                                      : nullptr;
    json out = {{"view_index", index},
                {"view_name", view ? json(view->gameObject()->name()) : json(nullptr)},
                {"cabin", view ? view->usesSteeringWheel : false},
                {"views", views}};
    out["inside_view"] =
        control->inside_view ? json(control->inside_view->activeInHierarchy()) : json(nullptr);
    // Unlike the other entries, this key is left out altogether when there is no text to read, so
    // a reader must test for it first.
    if (!control->cameraNoText.empty() && control->cameraNoText.front())
        out["number_text"] = control->cameraNoText.front()->text;

    json main = nullptr;
    if (const platform::Camera* cam = platform::Camera::main()) {
        const platform::Transform& t = cam->transform();
        main = {{"name", cam->gameObject()->name()},
                {"position", Point(t.position())},
                {"euler", Point(t.eulerAngles())}};
    }
    out["main_camera"] = main;

    json follow = nullptr;
    // A follow camera that is switched off is still described; "enabled" tells the two cases
    // apart.
    if (const platform::FollowCamera* f = control->camera_view.get())
        follow = {{"enabled", f->enabled()},
                  {"mode", f->mode},
                  {"distance", Round(f->distance)},
                  {"height", Round(f->height)},
                  {"target", f->target ? json(PathOf(f->target.get())) : json(nullptr)}};
    out["follow"] = follow;
    return out;
}

json WorldReport::Controls() {
    const GameManager* gm = GameManager::instance.get();
    const VehicleControl* vc = gm ? gm->vehicle_controller.get() : nullptr;
    // Past this point gm is known to be set, since vc could only come from it; the minimap lookup
    // below relies on that.
    if (!vc) return nullptr;
    const SteeringWheel* wheel = vc->steer_wheel.get();
    json out = {{"steering_scheme", vc->input_choice},
                {"pedal_scheme", vc->driving_choice},
                {"gear", vc->gear_value},
                {"wheel_angle", wheel ? json(Round(wheel->GetAngle())) : json(nullptr)},
                {"wheel_held", wheel ? json(wheel->wheelBeingHeld) : json(nullptr)}};
    const GameObject* bus = GameObject::FindWithTag("Player");
    const auto* car = bus ? bus->GetComponent<platform::VehicleController>() : nullptr;
    // Null when no object is tagged as the player or when that object has no vehicle controller,
    // whereas 0 means the steering is centred.
    out["steer_input"] = car ? json(Round(car->steerInput)) : json(nullptr);
    json map = nullptr;
    if (const platform::Canvas* canvas = gm->minimapUI.get()) {
        // The canvas's render mode alone decides this: world space means the cabin display, and
        // every other mode counts as the overlay. A canvas without a parent gets an empty path,
        // not null.
        const bool cabin = canvas->renderMode == platform::RenderMode::WorldSpace;
        map = {{"on", cabin ? "cabin display" : "overlay"},
               {"parent",
                PathOf(canvas->transform().parent() ? canvas->transform().parent()->gameObject() : nullptr)},
               {"full_screen", platform::Minimap::isFullScreen},
               {"position", Point(canvas->transform().position())}};
    }
    out["minimap"] = map;
    return out;
}

json WorldReport::Audio() {
    // Held by value for the whole function, so the references in both loops stay valid and all
    // figures come from one snapshot.
    const platform::AudioSnapshot snap = platform::AudioSystem::Get().Snapshot();
    json sources = json::array();
    for (const platform::AudioSnapshot::Source& s : snap.sources) {
        json shots = json::array();
        for (const platform::AudioSnapshot::OneShot& o : s.oneShots) shots.push_back(o.clip);
        sources.push_back({{"object", s.object},
                           {"clip", s.clip},
                           {"active", s.activeAndEnabled},
                           {"playing", s.playing},
                           {"loop", s.loop},
                           {"mute", s.mute},
                           {"volume", Round(s.volume)},
                           {"pitch", Round(s.pitch)},
                           {"one_shots", shots}});
    }
    return {{"backend", snap.backend},
            {"listener_volume", Round(snap.listenerVolume)},
            {"voices", snap.voices},
            {"sources", sources}};
}

}  // namespace game
