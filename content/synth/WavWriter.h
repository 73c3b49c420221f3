#pragma once

#include <filesystem>

#include "Clip.h"

namespace synth {

/// Writes the clip as a 16-bit PCM WAV file at 44100 Hz (one or two channels).
/// Samples beyond full scale are clamped. Throws std::runtime_error naming the file when it cannot be
/// written.
void writeWav(const std::filesystem::path& file, const Clip& clip);

}  // namespace synth
