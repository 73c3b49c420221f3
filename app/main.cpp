#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"
#include "app/WindowedRun.h"
#include "app/HeadlessRun.h"
#include "data/ProcessReset.h"
#include "platform/core/Debug.h"
#include "platform/settings/KeyValueStore.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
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
    const auto settings = platform::KeyValueStore::ResolvePath(argc, argv);
    if (settings.empty()) {
        std::cerr << "citybus: no settings folder (no --settings, $CITYBUS_SETTINGS or $HOME); progress is not kept\n";
    } else {
        auto& store = platform::KeyValueStore::Open(settings);
        if (!store.LastMessage().empty()) std::cerr << "citybus: " << store.LastMessage() << "\n";
    }
    platform::Debug::SetEcho(true);

    if (!line.headless) return game::WindowedRun::Run(line, window, std::cout, std::cerr);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    return game::HeadlessRun::Run(line, std::cout, std::cerr, [] { return interrupted != 0; });
}
