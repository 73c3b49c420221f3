#pragma once
// A sound in memory: 16-bit samples, one or two interleaved channels, at the file's own rate. Clips are
// shared by every source that plays them and never change once loaded, so they are held as
// std::shared_ptr<const AudioClip> (AudioClipPtr). A 16-bit PCM file (all of ours) is mapped, not read:
// its samples come into memory as they are played, so the music of scenes not shown costs nothing and a
// run without a sound card never reads them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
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
    std::span<const int16_t> data() const { return {samplesAt_, static_cast<std::size_t>(samples_) * channels_}; }

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

private:
    class MappedFile;
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data);
    AudioClip(std::string name, int frequency, int channels, std::unique_ptr<MappedFile> file,
              const int16_t* samples, std::size_t count);

    std::string name_;
    int frequency_;
    int channels_;
    int samples_;
    std::vector<int16_t> decoded_;
    std::unique_ptr<MappedFile> file_;  // the mapping samplesAt_ points into, when not decoded
    const int16_t* samplesAt_;
};

}  // namespace platform
