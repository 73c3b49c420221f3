// Any text as a script: it parses or is refused with a ScriptError naming the line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const game::Script script = game::Script::Parse(text, "fuzz.txt");
        // Every wait the runner will count frames for is one it can count.
        if (!(script.Duration() >= 0.0) ||
            script.Duration() > game::Script::kMaxSeconds * static_cast<double>(game::Script::kMaxLines))
            __builtin_trap();
    } catch (const game::ScriptError&) {
    }
    return 0;
}
