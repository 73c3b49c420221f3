// Any command line (the input split at NUL bytes into arguments): the window's flags, the game's flags and
// the settings path are read or refused with a message, as main() does.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrontEndOptions.h"
#include "platform/settings/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"citybus"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    const int argc = static_cast<int>(argv.size());

    try {
        std::vector<std::string> rest;
        game::FrontEndOptions::Extract(argc, argv.data(), &rest);
        std::vector<const char*> args;
        for (const std::string& a : rest) args.push_back(a.c_str());
        const game::CommandLine line = game::CommandLine::Parse(static_cast<int>(args.size()), args.data());
        line.StartScene();
    } catch (const game::CommandLineError&) {
    }
    try {
        platform::KeyValueStore::ResolvePath(argc, argv.data(), [](const char*) -> const char* { return nullptr; });
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
