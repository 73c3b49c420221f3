#pragma once
// Plays named clips on its object and the object's children, advancing with the scaled frame time in the
// frame update. One clip plays at a time; playing another stops the first where it is. While the component
// is disabled (or its object inactive) the clip does not advance. With playAutomatically, each enabling
// plays the default clip from the next frame update (so clips added after AddComponent count), unless a
// clip is playing by then or Stop was called in between. A Once clip stops at its end with the last frame
// applied (a door stays open); a Loop clip keeps its time within one cycle, so switching wrapMode to Once
// lets it finish the current cycle and stop.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/AnimationClip.h"

namespace platform {

class Animation : public Component {
public:
    // Play the default clip after each enabling.
    bool playAutomatically = true;
    // Name of the default clip; the first clip added when left empty.
    std::string clip;
    // Overrides every clip's own wrap mode unless Default.
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationClip> clips;

    // Adds a clip, replacing one of the same name.
    void AddClip(AnimationClip c);
    // The clip of that name, or nullptr.
    const AnimationClip* GetClip(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(clips.size()); }

    // Plays the default clip; false (and a log line) when there is none.
    bool Play();
    // Plays the named clip from its start and applies its first frame now. A clip that is already playing
    // goes on where it is (use Rewind to restart it). False, with a log line, for an unknown name.
    bool Play(const std::string& name);
    // Stops the playing clip, leaving the object as it is.
    void Stop();
    // Restarts the playing clip from its start.
    void Rewind();
    bool isPlaying() const { return !playing_.empty(); }
    bool IsPlaying(const std::string& name) const { return !playing_.empty() && playing_ == name; }
    // Name of the playing clip, empty when stopped.
    const std::string& playingClip() const { return playing_; }
    // Seconds into the playing clip.
    float time() const { return time_; }

    void OnEnable() override;
    void Update() override;

private:
    WrapMode EffectiveWrap(const AnimationClip& c) const;
    std::string playing_;
    float time_ = 0.0f;
    bool autoPlayPending_ = false;
};

}  // namespace platform
