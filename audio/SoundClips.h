#pragma once
// The generated clips (content/sounds/*.wav) put where the sound effects manager expects them, by name.
// A scene builder loads the folder once with AudioClipLibrary::LoadFolder and calls LoadInto.

#include <string>
#include <vector>

#include "platform/audio/AudioClipLibrary.h"

namespace game {

class SoundManager;

class SoundClips {
public:
    // Clip name for each SoundManager clip index 0..8; empty for index 2, which nothing plays.
    static const std::vector<std::string>& EffectClipNames();
    // Own looping clips of the indicator channel (2) and the reverse channel (3).
    static constexpr const char* kIndicatorLoop = "indicator_tick_loop";
    static constexpr const char* kReverseLoop = "reverse_beep_loop";

    // Fills manager.clips (nine entries) and, when those channels exist, gives channels 2 and 3 their loop
    // clips with looping on. Throws std::runtime_error naming the missing clip, its use and the folder, and
    // changes nothing then.
    static void LoadInto(SoundManager& manager, const platform::AudioClipLibrary& library);

    // Music clip for a scene build index: "music_menu" for the start-up, main menu and level selection,
    // "music_showroom" for vehicle selection, "music_gameplay" for gameplay; empty for mode selection and
    // loading, which keep the music already playing.
    static std::string MusicClipName(int buildIndex);
};

}  // namespace game
