// soundsynth: writes every sound clip and music loop of the game into one folder, with clips.json as
// the index. Runs at build time; the output is the same on every run.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Effects.h"
#include "EngineSounds.h"
#include "Music.h"
#include "WavWriter.h"

namespace {

using synth::Clip;

const std::vector<std::function<Clip()>>& catalog() {
    // The music first: the longest jobs start first when the clips are made in parallel.
    static const std::vector<std::function<Clip()>> clips = {
        synth::musicGameplay,
        synth::musicMenu,
        synth::musicShowroom,
        synth::buttonClick,
        synth::horn,
        synth::doorPressure,
        synth::levelComplete,
        synth::levelFailed,
        synth::alert,
        synth::engineStart,
        synth::engineStop,
        synth::brake,
        synth::indicatorTickLoop,
        synth::reverseBeepLoop,
        synth::gearShiftUp,
        synth::gearShiftDown,
        synth::engineInsideLoop,
        synth::engineOutsideLoop,
        synth::cashPickup,
        synth::xpGain,
        synth::xpLoss,
    };
    return clips;
}

void writeIndex(const std::filesystem::path& file, const std::vector<Clip>& clips) {
    std::ofstream out(file, std::ios::trunc);
    out << "{\n  \"sample_rate\": 44100,\n  \"clips\": [\n";
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const Clip& c = clips[i];
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.6f", c.seconds());
        out << "    {\"name\": \"" << c.name << "\", \"file\": \"" << c.name
            << ".wav\", \"duration_seconds\": " << seconds << ", \"loops\": " << (c.loops ? "true" : "false")
            << ", \"channels\": " << c.channels();
        if (c.baseRpm > 0) out << ", \"base_rpm\": " << c.baseRpm;
        out << "}" << (i + 1 < clips.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    if (!out) throw std::runtime_error(file.string() + ": cannot write the file");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "soundsynth");
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        // Clips share nothing, so they are made side by side; each keeps its place in the catalog.
        const auto& makers = catalog();
        std::vector<Clip> clips(makers.size());
        std::vector<std::string> errors(makers.size());
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < makers.size(); i = next++) {
                try {
                    clips[i] = makers[i]();
                    synth::writeWav(folder / (clips[i].name + ".wav"), clips[i]);
                } catch (const std::exception& e) {
                    errors[i] = e.what();
                }
            }
        };
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<std::thread> workers;
        for (unsigned k = 0; k < count; ++k) workers.emplace_back(work);
        for (std::thread& w : workers) w.join();
        for (const std::string& e : errors)
            if (!e.empty()) throw std::runtime_error(e);
        // Written last: the build treats it as the sign that every clip is in place.
        writeIndex(folder / "clips.json", clips);
        std::printf("soundsynth: %zu clips in %s\n", clips.size(), folder.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundsynth: %s\n", e.what());
        return 1;
    }
    return 0;
}
