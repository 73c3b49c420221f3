// The generated sounds in the build tree: every clip the game names is there, is clean 16-bit PCM, is
// audible without clipping, loops join without a click, and a fresh run of the generator gives the same
// bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSounds = fs::path(GAME_BINARY_DIR) / "content" / "sounds";

// Interleaved 16-bit samples of a PCM WAV file.
struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;

    // Counts one sample per channel as a frame, so a stereo clip of 88200 samples has 44100
    // frames. The zero check keeps a Wav that readWav has not filled from dividing by zero.
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    // Channels alternate within a frame: in a stereo clip, frame 10 of channel 1 is samples[21].
    // Nothing checks the range, so callers must keep frame below frames() and channel below
    // channels.
    std::int16_t at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// Opening at the end makes tellg give the file's size, and seekg then goes back for the read. A
// file that cannot be opened yields an empty vector, which readWav turns into a failure through
// its size check.
std::vector<char> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Walks the file's chunks in whatever order they come, takes the format from one and the samples
// from another, and passes over the rest. It returns an AssertionResult so that ASSERT_TRUE prints
// the reason. After a failure wav may be partly filled, so its contents must not be used.
testing::AssertionResult readWav(const fs::path& file, Wav& wav) {
    const std::vector<char> d = readBytes(file);
    // Builds a little-endian number from its highest byte down: the bytes 44 AC 00 00 become
    // 0x0000AC44, or 44100. The cast to an unsigned byte matters where char is signed, as AC would
    // otherwise spread ones over the upper bits.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(d[at + i]);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(d[at]) |
                                          (static_cast<std::uint8_t>(d[at + 1]) << 8));
    };
    if (d.size() < 12 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 4) != "WAVE")
        return testing::AssertionFailure() << file << " is not a RIFF/WAVE file";
    bool haveFormat = false, haveData = false;
    // The first chunk follows the 12 bytes of RIFF tag, size and WAVE tag. Fewer than 8 bytes left
    // cannot hold another chunk header, so the walk ends there.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.data() + at, 4);
        const std::uint32_t length = u32(at + 4);
        // The length comes from the file, so it is checked before the samples are read through it.
        if (at + 8 + length > d.size())
            return testing::AssertionFailure() << file << ": chunk " << id << " runs past the end";
        if (id == "fmt ") {
            if (u16(at + 8) != 1) return testing::AssertionFailure() << file << " is not integer PCM";
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
            wav.bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data") {
            // Pairs up unsigned bytes, low byte first, and the cast to int16 restores the sign: FF
            // FF becomes 65535 and then -1. The samples are taken as 16-bit whatever wav.bits
            // says; the tests check that field separately.
            const auto* p = reinterpret_cast<const std::uint8_t*>(d.data() + at + 8);
            wav.samples.resize(length / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            haveData = true;
        }
        // RIFF chunks start on even offsets, so an odd length is followed by a padding byte. A
        // chunk of 5 bytes moves the walk on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    if (!haveFormat || !haveData) return testing::AssertionFailure() << file << " lacks a fmt or data chunk";
    return testing::AssertionSuccess();
}

nlohmann::json readIndex(const fs::path& folder) {
    std::ifstream in(folder / "clips.json");
    return nlohmann::json::parse(in);
}

// The clips the game's scenes load, and which of them repeat.
struct Named {
    const char* name;
    bool loops;
};
const Named kNamed[] = {
    {"button_click", false},
    {"horn", false},
    {"door_pressure", false},
    {"level_complete", false},
    {"level_failed", false},
    {"alert", false},
    {"engine_start", false},
    {"engine_stop", false},
    {"brake", false},
    {"indicator_tick_loop", true},
    {"reverse_beep_loop", true},
    {"gear_shift_up", false},
    {"gear_shift_down", false},
    {"engine_inside_loop", true},
    {"engine_outside_loop", true},
    {"music_menu", true},
    {"music_showroom", true},
    {"music_gameplay", true},
};

// Loads the index afresh for each test. A fatal failure in SetUp makes GoogleTest skip the test
// body, so the bodies can rely on a parsed index.
class SoundClips : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kSounds / "clips.json"))
            << "no generated sounds in " << kSounds << "; build the 'sounds' target";
        index = readIndex(kSounds);
    }
    nlohmann::json index;
};

// Goes from the game's list to the index, so a clip that is only in the index is no failure here;
// the tests that loop over the index still check it.
TEST_F(SoundClips, IndexListsEveryClipTheGameNamesWithItsLoopFlag) {
    for (const Named& named : kNamed) {
        const auto& clips = index.at("clips");
        const auto entry = std::find_if(clips.begin(), clips.end(),
                                        [&](const auto& c) { return c.at("name") == named.name; });
        // Must be fatal, because the lines after it dereference the iterator.
        ASSERT_NE(entry, clips.end()) << named.name << " is missing from clips.json";
        EXPECT_EQ(entry->at("file"), std::string(named.name) + ".wav");
        EXPECT_EQ(entry->at("loops").get<bool>(), named.loops) << named.name;
    }
}

TEST_F(SoundClips, EveryClipIsAudibleUnclippedPcmOfTheListedLength) {
    for (const auto& entry : index.at("clips")) {
        const std::string name = entry.at("name");
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(readWav(kSounds / entry.at("file").get<std::string>(), wav));
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        const bool music = name.rfind("music_", 0) == 0;
        EXPECT_EQ(wav.channels, music ? 2 : 1) << "effects are mono, music stereo";
        EXPECT_EQ(wav.channels, entry.at("channels").get<int>());
        // The tolerance of 0.0001 s is about four frames at 44100 Hz, which leaves room for a
        // rounded duration in the index.
        EXPECT_NEAR(static_cast<double>(wav.frames()) / 44100.0, entry.at("duration_seconds").get<double>(),
                    1e-4);
        if (music) {
            EXPECT_GE(wav.frames(), 30u * 44100u);
            EXPECT_LE(wav.frames(), 60u * 44100u);
        }

        int peak = 0;
        // Widening to int first keeps the lowest sample, -32768, from overflowing when its sign is
        // dropped. Samples of both channels count towards the one peak.
        for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3277) << "quieter than -20 dBFS";
        EXPECT_LT(peak, 31000) << "no headroom: the clip reaches full scale";
    }
}

// Played round and round, the last sample is followed by the first. A jump there shows as a spike in the
// second difference; the wave may bend no more sharply across the seam than it does within 64 samples of it.
TEST_F(SoundClips, LoopsJoinWithoutAJumpAtTheSeam) {
    for (const auto& entry : index.at("clips")) {
        if (!entry.at("loops").get<bool>()) continue;
        const std::string name = entry.at("name");
        SCOPED_TRACE(name);
        Wav wav;
        ASSERT_TRUE(readWav(kSounds / entry.at("file").get<std::string>(), wav));
        const long n = static_cast<long>(wav.frames());
        ASSERT_GT(n, 1000);
        for (int ch = 0; ch < wav.channels; ++ch) {
            auto x = [&](long i) {
                // Adding n before the remainder wraps both ends: x(-1) is the last frame and x(n)
                // the first. Without it, -1 % n would stay -1 in C++.
                return static_cast<int>(wav.at(static_cast<std::size_t>((i + n) % n), ch));
            };
            auto bend = [&](long i) { return std::abs(x(i + 1) - 2 * x(i) + x(i - 1)); };
            int nearby = 0;
            // Starts at 2 so that no bend measured here reaches across the seam, which would let a
            // click raise its own limit.
            for (long i = 2; i < 64; ++i) nearby = std::max({nearby, bend(i), bend(n - 1 - i)});
            const int seam = std::max(bend(n - 1), bend(0));
            // The factor and the constant leave slack for smooth or silent surroundings: a nearby
            // bend of 100 allows 264 at the seam. A step of 1000 in an otherwise flat wave bends
            // by 1000 against a limit of 64 and fails.
            EXPECT_LE(seam, 2 * nearby + 64)
                << "channel " << ch << ": last and first samples " << x(n - 1) << " and " << x(0);
        }
    }
}

TEST_F(SoundClips, ARerunOfTheGeneratorWritesTheSameBytes) {
    const fs::path tool = fs::path(GAME_BINARY_DIR) / "content" / "soundsynth";
    // The process id keeps test processes running at the same time out of each other's output.
    const fs::path out = fs::temp_directory_path() / ("soundsynth-test-" + std::to_string(::getpid()));
    fs::remove_all(out);
    ASSERT_EQ(std::system((tool.string() + " " + out.string() + " > /dev/null").c_str()), 0);

    std::set<std::string> fresh;
    for (const auto& file : fs::directory_iterator(out)) fresh.insert(file.path().filename().string());
    std::set<std::string> built;
    for (const auto& file : fs::directory_iterator(kSounds)) built.insert(file.path().filename().string());
    // Comparing the names both ways catches files that only one folder has, which the loop over
    // fresh alone would not.
    EXPECT_EQ(fresh, built);
    for (const std::string& file : fresh)
        EXPECT_TRUE(readBytes(out / file) == readBytes(kSounds / file)) << file;
    fs::remove_all(out);
}

}  // namespace
