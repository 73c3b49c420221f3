/*
 * Reads and writes the listener values held by AudioSystem, the same fields
 * AudioSource::StartVoice uses for a new voice, so no listener instance is needed.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace platform {

float AudioListener::volume() {
    return AudioSystem::Get().listenerVolume_;
}

void AudioListener::setVolume(float volume) {
    AudioSystem::Get().listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return AudioSystem::Get().listenerPaused_;
}

void AudioListener::setPause(bool pause) {
    AudioSystem::Get().listenerPaused_ = pause;
}

}  // namespace platform
