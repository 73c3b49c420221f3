#pragma once
// The parts of the run report that describe the world around the bus rather than the screens, for scripted
// checks of what a player sees and hears. Numbers are rounded to 3 decimals and points are [x, y, z] arrays,
// so the sections stay short and compare exactly between runs.
//   route    every route ribbon drawn now (ShowPath / ShowGoldenPath copies of the line template)
//   camera   the bus's current camera view and the main camera's placement
//   controls the steering and pedal schemes, the on-screen wheel, the lever, and where the minimap is
//   audio    every audio source: clip, playing, loop, mute, volume, pitch, one-shots

#include <nlohmann/json.hpp>

namespace game {

class WorldReport {
public:
    // {"heading_index" (GameManager::currentObstacle), "bus_heading" (degrees), "lines": [{"owner", "kind"
    // ("path"|"golden"), "area_mask", "target", "count", "first", "last", "points"}]}; lines of enabled route
    // components with a ribbon copy, in creation order.
    static nlohmann::json Route();
    // {"view_index", "view_name", "cabin", "views": [names], "inside_view" (the cabin interior is shown),
    // "number_text", "main_camera": {"name", "position", "euler"}, "follow": {"enabled", "mode", "distance",
    // "height", "target"}}; null outside the gameplay scene.
    static nlohmann::json Camera();
    // {"steering_scheme" (0 buttons, 1 tilt, 2 wheel), "pedal_scheme" (0 automatic, 1 lever), "steer_input"
    // (the bus's), "wheel_angle", "wheel_held", "gear" (the lever: 1 drive, -1 reverse, 0 not yet chosen),
    // "minimap": {"on" ("overlay"|"cabin display"), "parent", "full_screen", "position"}}; null outside the
    // gameplay scene.
    static nlohmann::json Controls();
    // {"backend", "listener_volume", "voices", "sources": [{"object", "clip", "playing", "loop", "mute",
    // "volume", "pitch", "active", "one_shots": [clip names]}]}.
    static nlohmann::json Audio();
};

}  // namespace game
