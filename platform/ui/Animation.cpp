/*
 * Keeps one clip playing by name and writes its sampled values to the object in each frame update.
 * Enabling only raises a flag; the next Update turns it into Play(), which picks the default clip
 * and hands over to Play(name). Update then moves the clock, wraps or ends it, and samples through
 * AnimationClip::SampleAt.
 */
#include "platform/ui/Animation.h"

#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

void Animation::AddClip(AnimationClip c) {
    for (auto& existing : clips)
        if (existing.name == c.name) {
            existing = std::move(c);
            return;
        }
    clips.push_back(std::move(c));
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play() {
    const std::string name = !clip.empty() ? clip : (clips.empty() ? std::string() : clips.front().name);
    if (name.empty()) {
        Debug::LogWarning("Animation on '" + gameObject()->name() + "' has no default clip to play");
        return false;
    }
    return Play(name);
}

bool Animation::Play(const std::string& name) {
    const AnimationClip* c = GetClip(name);
    if (!c) {
        Debug::LogWarning("Animation on '" + gameObject()->name() + "' has no clip named '" + name + "'");
        return false;
    }
    autoPlayPending_ = false;
    if (playing_ == name) return true;
    playing_ = name;
    time_ = 0.0f;
    c->SampleAt(*gameObject(), 0.0f);
    return true;
}

void Animation::Stop() {
    autoPlayPending_ = false;
    playing_.clear();
    time_ = 0.0f;
}

void Animation::Rewind() {
    time_ = 0.0f;
}

void Animation::OnEnable() {
    autoPlayPending_ = playAutomatically;
}

WrapMode Animation::EffectiveWrap(const AnimationClip& c) const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    // A clip whose own mode is Default counts as Once.
    return c.wrapMode == WrapMode::Loop ? WrapMode::Loop : WrapMode::Once;
}

void Animation::Update() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playing_.empty() && !clips.empty()) Play();
    }
    if (playing_.empty()) return;
    // Looked up by name each frame because clips is public and may change; removing the playing
    // clip ends playback here.
    const AnimationClip* c = GetClip(playing_);
    if (!c) {
        Stop();
        return;
    }
    time_ += Time::deltaTime();
    if (EffectiveWrap(*c) == WrapMode::Loop) {
        // With length 2, a clock of 2.1 wraps to 0.1. A zero length would make fmod return NaN, so
        // the time is held at 0.
        time_ = c->length > 0.0f ? std::fmod(time_, c->length) : 0.0f;
        c->SampleAt(*gameObject(), time_);
        return;
    }
    if (time_ >= c->length) {
        // The clock is cleared first, so the end is sampled from c->length, not time_.
        Stop();
        c->SampleAt(*gameObject(), c->length);
        return;
    }
    c->SampleAt(*gameObject(), time_);
}

}  // namespace platform
