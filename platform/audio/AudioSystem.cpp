/*
 * Runs one list of sources against one backend. Each frame a source is first advanced and then
 * synced, so the backend hears the positions and settings reached in that frame. Replacing the
 * backend makes each source forget its voices, and the following sync starts them on the new one.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Never deleted: sources destroyed during the program's exit still find it.
AudioSystem* g_system = nullptr;
// After the game's services, so pitch and volume set in this frame's updates are heard this frame.
constexpr int kServiceOrder = 100;
}  // namespace

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem* AudioSystem::Existing() {
    return g_system;
}

AudioSystem& AudioSystem::Get() {
    if (!g_system) {
        g_system = new AudioSystem();
        Engine::AddService(g_system, kServiceOrder);
        ProcessState::OnReset("platform.audio", [] { g_system->Reset(); });
    }
    return *g_system;
}

void AudioSystem::Reset() {
    // Stopping comes before the swap, since UseBackend carries on whatever is still playing.
    for (AudioSource* s : sources_) s->Stop();
    UseSilent();
    listenerVolume_ = 1.0f;
    listenerPaused_ = false;
    // Get adds the service only when it creates the instance, so after a reset it has to be added
    // here.
    Engine::AddService(this, kServiceOrder);
}

bool AudioSystem::OpenDevice() {
    if (backend_->name() == "sdl2") return true;
    std::string error;
    std::unique_ptr<SdlAudioBackend> device = SdlAudioBackend::Open(error);
    if (!device) {
        Debug::LogWarning("audio: no sound device (" + error + "); playing silently");
        return false;
    }
    Debug::Log("audio: playing through SDL at " + std::to_string(device->deviceRate()) + " Hz");
    UseBackend(std::move(device));
    return true;
}

void AudioSystem::UseSilent() {
    UseBackend(std::make_unique<SilentAudioBackend>());
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    // Null turns into the silent backend, so backend_ can be dereferenced everywhere without a
    // check.
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    // This destroys the old backend, so voice ids still held by the sources are void until
    // ForgetVoices has run.
    backend_ = std::move(backend);
    for (AudioSource* s : sources_) s->ForgetVoices();
}

void AudioSystem::Register(AudioSource* source) {
    sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioSystem::FrameUpdate(float /*dt*/) {
    // Sound runs on through the game's pause (time scale 0), as players expect of music.
    const double seconds = listenerPaused_ ? 0.0 : Time::unscaledDeltaTime();
    const int frame = Time::frameCount();
    for (AudioSource* s : sources_) {
        // While the listener is paused nothing advances, but Sync still runs so that the pause
        // itself reaches the backend.
        if (seconds > 0.0) s->Advance(*backend_, seconds, frame);
        s->Sync(*backend_, listenerVolume_, listenerPaused_);
    }
}

// Leaves out sources without a game object and those whose object is a template or destroyed; the
// voice count still covers the whole backend.
AudioSnapshot AudioSystem::Snapshot() const {
    AudioSnapshot snap;
    snap.backend = std::string(backend_->name());
    snap.listenerVolume = listenerVolume_;
    snap.listenerPaused = listenerPaused_;
    snap.voices = backend_->VoiceCount();
    for (const AudioSource* s : sources_)
        if (const GameObject* g = s->gameObject(); g && !g->isTemplate() && !g->isDestroyed())
            snap.sources.push_back(s->State(listenerVolume_, listenerPaused_));
    return snap;
}

}  // namespace platform
