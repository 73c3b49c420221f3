/*
 * Looks up sound effect clips by name and places them at the indices and channels SoundManager
 * plays from, and maps scene build indices to music clip names. Required effect and loop clips
 * stop the load when missing, while notice clips may be absent.
 */
#include "audio/SoundClips.h"

#include <stdexcept>

#include "audio/SoundManager.h"

using namespace platform;

namespace game {

const std::vector<std::string>& SoundClips::EffectClipNames() {
    // The position is the clip index and must match SoundManager's clip constants: counting from
    // 0, "brake" is at 7, which is kBrakeClip. The empty entry holds place 2 so that the later
    // names keep their indices.
    static const std::vector<std::string> names = {"button_click",  "horn",           "",
                                                   "door_pressure", "level_complete", "level_failed",
                                                   "engine_start",  "brake",          "engine_stop"};
    return names;
}

namespace {
AudioClipPtr Require(const AudioClipLibrary& library, const std::string& name, const std::string& use) {
    AudioClipPtr clip = library.Find(name);
    if (!clip)
        throw std::runtime_error(
            "sound clip \"" + name + "\" (" + use + ") is missing from " +
            (library.folder().empty() ? std::string("the clip library") : library.folder().string()));
    return clip;
}
}  // namespace

// All required clips are gathered in locals before the manager is touched, so a throw from Require
// cannot leave it half filled.
void SoundClips::LoadInto(SoundManager& manager, const AudioClipLibrary& library) {
    const auto& names = EffectClipNames();
    std::vector<AudioClipPtr> clips(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty()) clips[i] = Require(library, names[i], "sound effect " + std::to_string(i));
    AudioClipPtr tick = Require(library, kIndicatorLoop, "indicator channel loop");
    AudioClipPtr beep = Require(library, kReverseLoop, "reverse channel loop");

    manager.clips = std::move(clips);
    // The notices' clips are optional: without them the notices show silently.
    manager.xp_gain_clip = library.Find("xp_gain");
    manager.xp_loss_clip = library.Find("xp_loss");
    manager.cash_clip = library.Find("cash_pickup");
    // Sets up the loop without playing it; SoundManager starts it at the first indicator or
    // reverse change.
    auto loopOn = [&](int channel, const AudioClipPtr& clip) {
        if (channel >= static_cast<int>(manager.audio_source.size()) || !manager.audio_source[channel])
            return;
        AudioSource& source = *manager.audio_source[channel];
        source.setClip(clip);
        source.setLoop(true);
    };
    loopOn(SoundManager::kIndicatorChannel, tick);
    loopOn(SoundManager::kReverseChannel, beep);
}

std::string SoundClips::MusicClipName(int buildIndex) {
    switch (buildIndex) {
        case 0:
        case 1:
        case 4:
            return "music_menu";
        case 3:
            return "music_showroom";
        case 6:
            return "music_gameplay";
        default:
            return {};
    }
}

}  // namespace game
