#include <unistd.h>

#include <csignal>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"
#include "app/WindowedRun.h"
#include "app/HeadlessRun.h"
#include "data/ProcessReset.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshCache.h"
#include "platform/settings/KeyValueStore.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
// Set once the headless frame loop asks whether to stop: from then on a signal ends the run at the next
// frame, with its report and a last save. Before that (content still loading) there is nothing to finish,
// and the run ends at once; every value written to the store so far is already in its file.
volatile std::sig_atomic_t looping = 0;

void OnInterrupt(int signal) {
    // A second signal means the first was not enough: leave now.
    if (!looping || interrupted) _exit(128 + signal);
    interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    game::CommandLine line;
    game::FrontEndOptions window;
    try {
        // The window's own flags first; the rest is the game's command line.
        std::vector<std::string> rest;
        window = game::FrontEndOptions::Extract(argc, argv, &rest);
        std::vector<const char*> args;
        for (const std::string& a : rest) args.push_back(a.c_str());
        line = game::CommandLine::Parse(static_cast<int>(args.size()), args.data());
    } catch (const game::CommandLineError& e) {
        std::cerr << "citybus: " << e.what() << "\n" << game::CommandLine::Usage() << game::FrontEndOptions::Usage();
        return 2;
    }
    if (line.help) {
        std::cout << game::CommandLine::Usage() << game::FrontEndOptions::Usage();
        return 0;
    }

    game::ResetProcessState();
    // A headless run repeats exactly; a player's game differs from launch to launch (free mode's start)
    // unless a seed is given.
    if (line.seed)
        platform::Random::InitState(static_cast<std::uint32_t>(*line.seed));
    else if (!line.headless)
        platform::Random::InitState(std::random_device{}());
    // Navigation meshes are baked once per content version and kept in the user's cache folder.
    platform::NavMesh::SetCacheDirectory(platform::NavMeshCache::DefaultDirectory().string());
    std::filesystem::path settings;
    try {
        settings = platform::KeyValueStore::ResolvePath(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "citybus: " << e.what() << "\n";
        return 2;
    }
    if (settings.empty()) {
        std::cerr << "citybus: no settings folder (no --settings, $CITYBUS_SETTINGS or $HOME); progress is not kept\n";
    } else {
        auto& store = platform::KeyValueStore::Open(settings);
        if (!store.LastMessage().empty()) std::cerr << "citybus: " << store.LastMessage() << "\n";
    }
    platform::Debug::SetEcho(true);

    int code = 0;
    if (!line.headless) {
        // The window's own library turns these signals into a quit request once the window is open.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        code = game::WindowedRun::Run(line, window, std::cout, std::cerr);
    } else {
        code = game::HeadlessRun::Run(line, std::cout, std::cerr, [] {
            looping = 1;
            return interrupted != 0;
        });
    }
    // Quitting saves: closing the store retries any write that failed and flushes the file to the disk.
    platform::KeyValueStore::UseInstance(nullptr);
    return code;
}
