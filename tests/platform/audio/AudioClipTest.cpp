/*
 * Tests the path from a WAV file to samples ready for the mixer: decoding, the folder library and
 * the resampler. Small WAV files are assembled byte by byte and written to a temporary folder, so
 * each fault can be produced exactly. Whatever the source format, a clip holds 16-bit samples, and
 * the resampler turns those into stereo frames at any step, keeping its position and gain in a
 * state that the caller passes from buffer to buffer.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/PitchResampler.h"

namespace {

namespace fs = std::filesystem;
using platform::AudioClip;
using platform::AudioClipLibrary;
using platform::PitchResampler;

// A RIFF/WAVE file from its parts; dataBytes may be shorter than dataSize to make a cut-short file.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                const std::string& dataBytes, int dataSize = -1) {
    // WAV numbers are stored low byte first: 44100 is 0xAC44 and becomes the bytes 44 AC.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    };
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    std::string fmt = u16(format) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits);
    std::string body = "WAVE";
    body += "fmt " + u32(16) + fmt;
    body += "LIST" + u32(4) + "INFO";  // an unrelated chunk to step over
    // A negative dataSize means the true length; any other value is written as it is, even when it
    // does not match the bytes that follow.
    body += "data" +
            u32(dataSize < 0 ? static_cast<uint32_t>(dataBytes.size()) : static_cast<uint32_t>(dataSize)) +
            dataBytes;
    // The RIFF size counts from "WAVE" onwards and leaves out the 8 bytes before it.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

std::string Pcm16(std::initializer_list<int16_t> samples) {
    std::string bytes;
    // Masking after promotion to int keeps the two's complement bytes: -100 is 0xFF9C and becomes
    // 9C FF.
    for (int16_t s : samples) bytes += std::string{char(s & 0xff), char((s >> 8) & 0xff)};
    return bytes;
}

std::vector<int16_t> Samples(const platform::AudioClipPtr& clip) {
    const auto d = clip->data();
    return {d.begin(), d.end()};
}

class AudioClipTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("audio-clip-test-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the path is handed to a loader.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }
    // The message of the error loading file throws.
    static std::string LoadError(const fs::path& file) {
        // Only runtime_error is caught, so an exception of an unrelated type fails the test
        // instead of passing as a message.
        try {
            AudioClip::Load(file);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(loaded)";
    }
    fs::path dir_;
};

TEST_F(AudioClipTest, ReadsSampleFormats) {
    auto stereo = AudioClip::Load(Write("horn.wav", Wav(1, 2, 22050, 16, Pcm16({100, -100, 32767, -32768}))));
    EXPECT_EQ(stereo->name(), "horn");
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->frequency(), 22050);
    // Samples are counted per channel: four values over two channels make 2, and the length is 2 /
    // 22050 s.
    EXPECT_EQ(stereo->samples(), 2);
    EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 22050);
    EXPECT_EQ(Samples(stereo), (std::vector<int16_t>{100, -100, 32767, -32768}));

    auto u8 =
        AudioClip::Load(Write("u8.wav", Wav(1, 1, 8000, 8, std::string{char(0), char(128), char(255)})));
    // Unsigned bytes are centred on 128 and scaled by 256: 0 gives -32768, 128 gives 0 and 255
    // gives 127 * 256 = 32512.
    EXPECT_EQ(Samples(u8), (std::vector<int16_t>{-32768, 0, 32512}));

    std::string floats(8, '\0');
    const float f[2] = {0.5f, -2.0f};  // out of range is held at full scale
    std::memcpy(floats.data(), f, 8);
    auto fl = AudioClip::Load(Write("f.wav", Wav(3, 1, 48000, 32, floats)));
    // Floats scale by 32767: 0.5 gives 16383.5, rounded to 16384, and -2.0 is first held at -1.0,
    // hence -32767 and not -32768.
    EXPECT_EQ(Samples(fl), (std::vector<int16_t>{16384, -32767}));
}

// 16-bit files are played from a mapping of the file: the clip keeps its samples when the file is
// replaced or deleted while the game runs (a rebuild of the sounds), and an empty file is an error, not a
// crash.
TEST_F(AudioClipTest, MappedClipOutlivesItsFile) {
    const fs::path file = Write("engine.wav", Wav(1, 1, 44100, 16, Pcm16({7, -7, 300})));
    auto clip = AudioClip::Load(file);
    // Removed before it is written again, so the new sound is a separate file; opening the old one
    // for writing would truncate the very file the clip is mapped from.
    fs::remove(file);
    Write("engine.wav", Wav(1, 1, 44100, 16, Pcm16({1, 1, 1, 1, 1})));
    EXPECT_EQ(Samples(clip), (std::vector<int16_t>{7, -7, 300}));
    EXPECT_NE(LoadError(Write("empty.wav", "")).find("not a WAV file"), std::string::npos);
}

TEST_F(AudioClipTest, ErrorsNameTheFileAndTheFault) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* fault;
    };
    // The short file announces 400 bytes but holds 4. The one without data is cut at 44 bytes: 12
    // of RIFF header, 24 of format chunk and the 8-byte LIST header, so it ends before "data"
    // would start at 48.
    const Case cases[] = {
        {"text.wav", "just some text, not a sound", "not a WAV file"},
        {"adpcm.wav", Wav(2, 1, 44100, 4, "abcd"), "unsupported encoding (format tag 2)"},
        {"surround.wav", Wav(1, 3, 44100, 16, Pcm16({1, 2, 3})), "3 channels"},
        {"odd.wav", Wav(1, 1, 44100, 12, "ab"), "unsupported sample size (12 bits)"},
        {"short.wav", Wav(1, 1, 44100, 16, Pcm16({1, 2}), 400), "cut short"},
        {"nodata.wav", Wav(1, 1, 44100, 16, "").substr(0, 44), "no 'data' chunk"},
    };
    for (const Case& c : cases) {
        const fs::path file = Write(c.file, c.bytes);
        const std::string error = LoadError(file);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file's path.
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    EXPECT_EQ(LoadError(dir_ / "absent.wav"), (dir_ / "absent.wav").string() + ": no such file");
}

TEST_F(AudioClipTest, LibraryLoadsAFolderByName) {
    Write("horn.wav", Wav(1, 1, 44100, 16, Pcm16({1, 2, 3})));
    Write("engine_inside.WAV", Wav(1, 1, 44100, 16, Pcm16({4})));
    Write("clips.json", "{}");
    auto library = AudioClipLibrary::LoadFolder(dir_);
    // The extension matches in either case, the JSON file is passed over, and the names come back
    // sorted, not in the order written.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"engine_inside", "horn"}));
    EXPECT_EQ(library.Get("horn")->samples(), 3);
    // Find answers a missing name with null, Get with an exception that names the clip and the
    // folder.
    EXPECT_EQ(library.Find("brake"), nullptr);
    try {
        library.Get("brake");
        ADD_FAILURE() << "no error for a missing clip";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "no sound clip named 'brake' in " + dir_.string());
    }

    // One bad file fails the whole folder, even with good clips beside it; it is not skipped.
    const fs::path broken = Write("broken.wav", "RIFF");
    try {
        AudioClipLibrary::LoadFolder(dir_);
        ADD_FAILURE() << "no error for a broken clip";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(broken.string() + ": ", 0), 0u) << e.what();
    }
    try {
        AudioClipLibrary::LoadFolder(dir_ / "missing");
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir_ / "missing").string()), std::string::npos) << e.what();
    }
}

// The mixer backend's re-pitching: rate, loop seam, end of a one-shot and the gain ramp.
TEST(PitchResamplerTest, ResamplesLoopsAndEnds) {
    // A mono clip of four frames; the output is stereo, so each value appears twice and out has
    // room for 8 frames.
    auto ramp = AudioClip::FromSamples("ramp", 44100, 1, {0, 100, 200, 300});
    int16_t out[8 * 2];

    PitchResampler::State s{0.0, 1.0f};
    // Steps of 0.5 read positions 0, 0.5, 1 and 1.5, giving 0, 50, 100 and 150.
    EXPECT_TRUE(PitchResampler::Render(*ramp, s, 0.5, false, 1.0f, out, 4));
    EXPECT_EQ((std::vector<int16_t>(out, out + 8)), (std::vector<int16_t>{0, 0, 50, 50, 100, 100, 150, 150}));

    s = {2.0, 1.0f};  // looping at double rate wraps to the start, interpolating across the seam
    // The step here is 1.5: it reads position 2.0, then 3.5 on the seam, then 5.0, which wraps to
    // 1.0, and leaves 2.5 for the next buffer.
    EXPECT_TRUE(PitchResampler::Render(*ramp, s, 1.5, true, 1.0f, out, 3));
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(out[2], 150);  // halfway from the last frame (300) back to the first (0)
    EXPECT_EQ(out[4], 100);
    EXPECT_DOUBLE_EQ(s.position, 2.5);

    s = {2.0, 1.0f};  // a one-shot runs out and is followed by silence
    // Positions 2 and 3 are the last frames; at 4 the clip is over, the rest is zeroed and false
    // is returned.
    EXPECT_FALSE(PitchResampler::Render(*ramp, s, 1.0, false, 1.0f, out, 4));
    EXPECT_EQ((std::vector<int16_t>(out, out + 8)), (std::vector<int16_t>{200, 200, 300, 300, 0, 0, 0, 0}));

    auto loud = AudioClip::FromSamples("loud", 44100, 2, std::vector<int16_t>(16, 10000));
    s = {0.0, 0.0f};  // the gain slides to its new value over the buffer
    // The gain rises over four frames as 0.25, 0.5, 0.75 and 1.0, so the first sample is 2500 and
    // the last frame has the full 10000.
    PitchResampler::Render(*loud, s, 1.0, true, 1.0f, out, 4);
    EXPECT_EQ(out[0], 2500);
    EXPECT_EQ(out[6], 10000);
    EXPECT_EQ(out[7], 10000);
    EXPECT_EQ(s.gain, 1.0f);
}

}  // namespace
