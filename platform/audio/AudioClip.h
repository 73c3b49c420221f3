#pragma once
// A sound in memory: 16-bit samples, one or two interleaved channels, at the file's own rate. Clips are
// shared by every source that plays them and never change once loaded, so they are held as
// std::shared_ptr<const AudioClip> (AudioClipPtr).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Reads a WAV file (PCM 8/16/24/32-bit or 32/64-bit float, mono or stereo), named after the file without
    // its extension. Throws std::runtime_error whose text starts with the path when the file is missing,
    // unreadable or not a WAV file it can play.
    static AudioClipPtr Load(const std::filesystem::path& file);
    // A clip from samples already in memory (interleaved when stereo). Throws std::invalid_argument when the
    // rate is not positive, channels is not 1 or 2, or the sample count is not a whole number of frames.
    static AudioClipPtr FromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples);
    // A silent clip lasting seconds (rounded to whole frames), for tests and placeholders.
    static AudioClipPtr Silent(std::string name, float seconds, int frequency = 44100);

    const std::string& name() const { return name_; }
    // Playing time at pitch 1, seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples_) / frequency_; }
    // Frames per second.
    int frequency() const { return frequency_; }
    // 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    // Frames (one sample per channel each).
    int samples() const { return samples_; }
    // The samples, interleaved: samples() × channels() values.
    const std::vector<int16_t>& data() const { return data_; }

private:
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data);

    std::string name_;
    int frequency_;
    int channels_;
    int samples_;
    std::vector<int16_t> data_;
};

}  // namespace platform
