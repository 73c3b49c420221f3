/*
 * Builds a whole WAV file in memory, header first and then the interleaved samples, and puts it on
 * disk through a side file. The small helpers append to one byte vector, so the order of the calls
 * is the layout of the file. Nothing touches the disk until the buffer is complete.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace synth {
namespace {

// Low byte first, as WAV requires on any host: 0x1234 goes out as 34 12.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Copies exactly four characters without the terminator, so tag must hold at least four.
void putTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Full scale is symmetric: 1.0 gives 32767, -1.0 gives -32767, and 1.5 is held at 32767. The clamp
// must precede the cast, which cannot represent larger values.
std::int16_t toPcm(float x) {
    const double scaled = std::round(static_cast<double>(x) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32767.0, 32767.0));
}

}  // namespace

void writeWav(const std::filesystem::path& file, const Clip& clip) {
    const std::uint16_t channels = static_cast<std::uint16_t>(clip.channels());
    // The sample loop indexes both channels by the length of left, so a shorter right would be
    // read past its end.
    if (channels == 2 && clip.right.size() != clip.left.size())
        throw std::runtime_error(file.string() + ": left and right channels differ in length");
    const std::uint32_t frames = static_cast<std::uint32_t>(clip.left.size());
    const std::uint32_t dataBytes = frames * channels * 2u;

    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, kSampleRate);
    // Bytes per second; stereo gives 44100 * 2 * 2 = 176400.
    put32(out, kSampleRate * channels * 2u);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(out, static_cast<std::uint16_t>(toPcm(clip.left[i])));
        if (channels == 2) put16(out, static_cast<std::uint16_t>(toPcm(clip.right[i])));
    }

    // Written aside and renamed over the old file: a running game plays its clips from mappings of the
    // files, which a file cut short in place would break.
    const std::filesystem::path part = std::filesystem::path(file).concat(".part");
    {
        // The inner block closes the stream before the rename.
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!stream) throw std::runtime_error(file.string() + ": cannot write the file");
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) throw std::runtime_error(file.string() + ": cannot write the file (" + ec.message() + ")");
}

}  // namespace synth
