#pragma once
// The audio service. It holds every audio source, advances their playback once per frame (after the
// updates and routines) by the unscaled frame time, ends one-shots and non-looping clips at their end, and
// passes what changed to the backend. Made on first use with the silent backend; the desktop program
// switches to a sound device with OpenDevice at start-up. ProcessState::ResetAll puts it back to a fresh
// launch (silent backend, listener at full volume, not paused).

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSnapshot.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioSource;

class AudioSystem final : public EngineService {
public:
    // The service, added to the frame loop on first use.
    static AudioSystem& Get();

    // Plays through SDL's default device (SDL_AUDIODRIVER honoured). When no device opens,
    // keeps the silent backend and logs why. True when a device is open.
    bool OpenDevice();
    // Back to the silent backend, closing any device (call before the program exits).
    void UseSilent();
    // Puts backend in place; what is playing carries on through it from where it is.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    const AudioBackend& backend() const { return *backend_; }

    // Every source's state now.
    AudioSnapshot Snapshot() const;

    void FrameUpdate(float dt) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    AudioSystem();
    void Reset();
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    AudioBackend& mutableBackend() { return *backend_; }
    static AudioSystem* Existing();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    float listenerVolume_ = 1.0f;
    bool listenerPaused_ = false;
};

}  // namespace platform
