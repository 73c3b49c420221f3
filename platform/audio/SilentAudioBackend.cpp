/*
 * Voices sit in a map under the ids that Start hands out, and Update, Seek and Stop look them up
 * there, ignoring an id that is not held. No playback time passes here, so a voice stays until
 * Stop removes it.
 */
#include "platform/audio/SilentAudioBackend.h"

namespace platform {

AudioBackend::VoiceId SilentAudioBackend::Start(const AudioClipPtr& clip, double position,
                                                const Params& params) {
    // Zero stands for no voice; next_ starts at 1.
    if (!clip) return 0;
    const VoiceId id = next_++;
    voices_[id] = Voice{clip, position, params};
    return id;
}

void SilentAudioBackend::Update(VoiceId voice, const Params& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void SilentAudioBackend::Seek(VoiceId voice, double position) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.startPosition = position;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

std::vector<SilentAudioBackend::Voice> SilentAudioBackend::Voices() const {
    std::vector<Voice> out;
    // Ids only grow and the map is ordered by id.
    for (const auto& [id, v] : voices_) out.push_back(v);
    return out;
}

}  // namespace platform
