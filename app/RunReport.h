#pragma once
// The end state of a run as JSON, for tests and scripted checks:
//   simulated_seconds, frames, scene        the clock of the run and the loaded scene
//   scene_name                              the loaded scene's name ("MainMenu", "Gameplay", ...)
//   menu                                    in the menu scenes 0..5: the open panels, and every control on
//                                           screen with its label text, interactable, and a slider's value
//   store                                   every key the game stores that is set, by name (ints, floats)
//   run_state                               DataStorage's run fields (count_stop, level_complete, ...)
//   xp                                      the stored XP and the HUD counter's text
//   dialogues                               each gameplay panel: index, name, active, and its children's
//   widgets                                 every named control of the screens: active (in the hierarchy)
//   texts                                   every named text widget's text (first one by name)
//   clock, fuel, bus                        timer text and seconds, fuel left, the bus's odometer and speed
//   passengers                              riders boarded and alighted so far (BusPassenger's indices)
//   route, camera, audio                    route ribbons, camera view, sound sources (WorldReport)
//   marks                                   by name, the moments the script's mark actions kept (Moment)
//   analytics, debug                        events sent and debug lines written, in order
//   analytics_file                          the event file's path, lines written and failed writes
//   ads                                     the advert provider: initialised, consent, what shows (card or
//                                           clip, placement, seconds left, closeable), banner, ready states
//                                           by placement, notices raised, counts and its call log
//   error                                   present when the run stopped on an error

#include <nlohmann/json.hpp>

#include <string>

namespace game {

class RunReport {
public:
    // The state of the scene loaded now.
    static nlohmann::json Collect(double simulatedSeconds, long long frames);
    // The moving part of the state, for a script's mark: simulated_seconds, engine_started, bus, route,
    // camera, audio.
    static nlohmann::json Moment(double simulatedSeconds);
    // Writes report to file (pretty-printed, short values on one line); false with a message in error when
    // it cannot.
    static bool Write(const nlohmann::json& report, const std::string& file, std::string& error);
    // Whether file can be written when the run ends, asked before it starts so that a long run is not lost
    // to a mistyped folder: the name is no folder and its folder exists and takes files. Nothing is made;
    // false with a message naming the file in error.
    static bool CanWrite(const std::string& file, std::string& error);
};

}  // namespace game
