/*
 * Builds immutable clips, either from samples in memory or from a WAV file. Load opens the file as
 * a MappedFile, walks its chunks with Peek to find the format and the samples, checks both, and
 * then picks one of two forms. Samples already in the playback layout are used in place, and the
 * clip keeps the mapping alive; other encodings go through Decode into a vector. In both cases
 * samplesAt_ points at the storage the clip itself owns.
 */
#include "platform/audio/AudioClip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Format tags from the 'fmt ' chunk. The extensible tag means that the real one sits further on in
// the chunk, where Load picks it up.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error(file.string() + ": " + why);
}

uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Bytes are combined in little-endian order whatever the host's own order. The casts come before
// the shifts because a top byte of 128 or more would not fit a signed int when shifted by 24.
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Scales by 32767 on both sides, so 1.0 gives 32767, -1.0 gives -32767 and 0.5 rounds to 16384.
// Values beyond full scale are clamped first, since they would not fit 16 bits.
int16_t FromFloat(double v) {
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// One sample of the given encoding to 16 bits.
int16_t Decode(const unsigned char* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            uint32_t u = U32(p);
            std::memcpy(&f, &u, 4);
            return FromFloat(f);
        }
        uint64_t u = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, 8);
        return FromFloat(d);
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            return static_cast<int16_t>((p[0] - 128) * 256);
        case 16:
            return static_cast<int16_t>(U16(p));
        case 24:
            // Drops the lowest byte and keeps the upper two, so the bytes 56 34 12 (hex) give
            // 0x1234. The 32-bit case below drops two bytes the same way.
            return static_cast<int16_t>(U16(p + 1));
        default:
            return static_cast<int16_t>(U16(p + 2));
    }
}

}  // namespace

// A file's bytes: mapped read-only, or read into memory where it cannot be mapped (an empty file, a file
// system without mappings).
class AudioClip::MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file) {
        // The descriptor stays open after mapping because Peek reads through it; Load closes it
        // once the headers are read.
        fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) Fail(file, std::string("cannot be opened (") + std::strerror(errno) + ")");
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
            void* m = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
            if (m != MAP_FAILED) {
                map_ = m;
                size_ = static_cast<std::size_t>(st.st_size);
                return;
            }
        }
        // Closed before the fallback starts, because the destructor does not run if the
        // constructor throws further down.
        Close();
        std::ifstream in(file, std::ios::binary);
        if (!in) Fail(file, std::string("cannot be opened (") + std::strerror(errno) + ")");
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size < 0) Fail(file, "read error");
        bytes_.resize(static_cast<std::size_t>(size));
        if (!bytes_.empty() && !in.read(reinterpret_cast<char*>(bytes_.data()), size)) Fail(file, "read error");
        size_ = bytes_.size();
    }
    ~MappedFile() {
        Close();
        // The mapping outlives its descriptor, so it is released separately, with the same length
        // it was made with.
        if (map_) ::munmap(map_, size_);
    }
    // One object owns the descriptor and the mapping; a copy would release both a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Copies n bytes at pos into out; false past the end. A mapped file is read, not touched, so its
    // samples take no memory until they are played.
    bool Peek(std::size_t pos, unsigned char* out, std::size_t n) const {
        // Testing pos first keeps size_ - pos from wrapping below zero, and comparing n with the
        // remainder avoids an overflow in pos + n.
        if (pos > size_ || n > size_ - pos) return false;
        if (!map_) {
            std::memcpy(out, bytes_.data() + pos, n);
            return true;
        }
        // Needs the open descriptor, so on a mapped file Peek fails after Close. A short read also
        // counts as failure.
        return ::pread(fd_, out, n, static_cast<off_t>(pos)) == static_cast<ssize_t>(n);
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    const unsigned char* data() const { return map_ ? static_cast<const unsigned char*>(map_) : bytes_.data(); }
    std::size_t size() const { return size_; }
    bool mapped() const { return map_ != nullptr; }

private:
    int fd_ = -1;
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::vector<unsigned char> bytes_;
};

// Members initialise in the header's declaration order: samples_ takes the size before data is
// moved away, and samplesAt_ takes its address after decoded_ has received the data. Reordering
// the fields would break this.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samples_(static_cast<int>(data.size() / channels)),
      decoded_(std::move(data)),
      samplesAt_(decoded_.data()) {}

// samples must point into file's mapping. Moving the unique_ptr does not move the mapping, so the
// pointer stays valid for as long as file_ lives.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::unique_ptr<MappedFile> file,
                     const int16_t* samples, std::size_t count)
    : name_(std::move(name)),
      frequency_(frequency),
      channels_(channels),
      samples_(static_cast<int>(count / channels)),
      file_(std::move(file)),
      samplesAt_(samples) {}

// Defined here because destroying file_ needs the complete MappedFile type, which the header only
// declares.
AudioClip::~AudioClip() = default;

AudioClipPtr AudioClip::FromSamples(std::string name, int frequency, int channels,
                                    std::vector<int16_t> samples) {
    if (frequency <= 0) throw std::invalid_argument("clip '" + name + "': sample rate must be positive");
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("clip '" + name + "': channels must be 1 or 2");
    if (samples.size() % channels != 0)
        throw std::invalid_argument("clip '" + name + "': sample count is not a whole number of frames");
    // The constructor is private, so std::make_shared could not call it.
    return AudioClipPtr(new AudioClip(std::move(name), frequency, channels, std::move(samples)));
}

AudioClipPtr AudioClip::Silent(std::string name, float seconds, int frequency) {
    const auto frames = static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * frequency));
    return FromSamples(std::move(name), frequency, 1, std::vector<int16_t>(frames, 0));
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) Fail(file, "no such file");
    if (std::filesystem::is_directory(file, ec)) Fail(file, "is a folder, not a WAV file");
    auto mapped = std::make_unique<MappedFile>(file);
    const std::size_t total = mapped->size();
    unsigned char head[12];
    // A file shorter than 12 bytes fails the Peek and is reported as not being a WAV file. The
    // size field in bytes 4 to 7 is not consulted; the real file length bounds the walk instead.
    if (!mapped->Peek(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        Fail(file, "not a WAV file (no RIFF/WAVE header)");

    unsigned char fmt[40] = {};  // as much of the 'fmt ' chunk as is read (26 bytes at most)
    std::size_t fmtSize = 0;
    std::size_t dataAt = 0, dataSize = 0;
    for (std::size_t pos = 12; pos + 8 <= total;) {
        unsigned char chunk[8];
        if (!mapped->Peek(pos, chunk, 8)) Fail(file, "read error");
        const std::string id(reinterpret_cast<const char*>(chunk), 4);
        const std::size_t size = U32(chunk + 4);
        // Cannot wrap, because the loop condition guarantees room for the 8-byte chunk header.
        const std::size_t left = total - pos - 8;
        if (id == "data") {
            if (size > left)
                Fail(file, "cut short: the data chunk says " + std::to_string(size) + " bytes, " +
                               std::to_string(left) + " are present");
            dataAt = pos + 8;
            dataSize = size;
        } else if (id == "fmt ") {
            if (size < 16 || size > left) Fail(file, "damaged 'fmt ' chunk");
            if (!mapped->Peek(pos + 8, fmt, std::min(size, sizeof fmt))) Fail(file, "read error");
            fmtSize = size;
        } else if (size > left) {
            break;  // trailing metadata cut short; the sound itself may still be whole
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14. Without the
        // padding step the next header would be read one byte off.
        pos += 8 + size + (size & 1);
    }
    // Header reading is over; from here the bytes are reached through data(), which needs no
    // descriptor.
    mapped->Close();
    // Zero can stand for "not found" in both checks: an accepted 'fmt ' chunk has at least 16
    // bytes, and sample data cannot start before byte 20.
    if (!fmtSize) Fail(file, "no 'fmt ' chunk");
    if (!dataAt) Fail(file, "no 'data' chunk");
    const unsigned char* data = mapped->data() + dataAt;

    uint16_t format = U16(fmt);
    const int channels = U16(fmt + 2);
    const uint32_t rate = U32(fmt + 4);
    const int bits = U16(fmt + 14);
    if (format == kFormatExtensible) {
        if (fmtSize < 26) Fail(file, "damaged 'fmt ' chunk");
        format = U16(fmt + 24);  // first two bytes of the sub-format GUID
    }
    if (format != kFormatPcm && format != kFormatFloat)
        Fail(file, "unsupported encoding (format tag " + std::to_string(format) + "); use PCM or float");
    const bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                             : (bits == 32 || bits == 64);
    if (!bitsOk) Fail(file, "unsupported sample size (" + std::to_string(bits) + " bits)");
    if (channels != 1 && channels != 2)
        Fail(file, std::to_string(channels) + " channels; only mono and stereo are supported");
    if (rate == 0 || rate > 384000) Fail(file, "bad sample rate " + std::to_string(rate));

    const int bytesPerSample = bits / 8;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames.
    const std::size_t frames = dataSize / (static_cast<std::size_t>(bytesPerSample) * channels);
    // Our own files: 16-bit little-endian samples, played straight from the mapping.
    if (format == kFormatPcm && bits == 16 && std::endian::native == std::endian::little && mapped->mapped() &&
        reinterpret_cast<std::uintptr_t>(data) % alignof(int16_t) == 0) {
        const auto* at = reinterpret_cast<const int16_t*>(data);
        return AudioClipPtr(new AudioClip(file.stem().string(), static_cast<int>(rate), channels, std::move(mapped),
                                          at, frames * channels));
    }
    // These samples are a full copy, so the file's bytes are released when mapped goes out of
    // scope on return.
    std::vector<int16_t> samples(frames * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = Decode(data + i * bytesPerSample, format, bits);
    return AudioClipPtr(
        new AudioClip(file.stem().string(), static_cast<int>(rate), channels, std::move(samples)));
}

}  // namespace platform
