/*
 * Maps key codes to their names and back through one table indexed by the enum's value, built on
 * first use.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <string>

namespace platform {

namespace {
const std::array<std::string, static_cast<int>(KeyCode::Count)>& Names() {
    static const auto names = [] {
        std::array<std::string, static_cast<int>(KeyCode::Count)> n;
        n[0] = "None";
        for (int i = 0; i < 26; ++i)
            n[static_cast<int>(KeyCode::A) + i] = std::string(1, static_cast<char>('A' + i));
        for (int i = 0; i < 10; ++i) n[static_cast<int>(KeyCode::Alpha0) + i] = "Alpha" + std::to_string(i);
        const char* rest[] = {"UpArrow",    "DownArrow",   "LeftArrow",   "RightArrow", "Space",
                              "Escape",     "Return",      "Tab",         "Backspace",  "LeftShift",
                              "RightShift", "LeftControl", "RightControl"};
        // These names follow the enum's order from UpArrow to RightControl; adding or moving a key
        // there without the same change here gives the wrong names to the keys after it.
        int k = static_cast<int>(KeyCode::UpArrow);
        for (const char* r : rest) n[k++] = r;
        for (int i = 0; i < 12; ++i) n[static_cast<int>(KeyCode::F1) + i] = "F" + std::to_string(i + 1);
        return n;
    }();
    return names;
}
}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return "None";
    // The table lives for the whole process, so the returned view stays valid.
    return Names()[i];
}

KeyCode KeyCodeFromName(std::string_view name) {
    const auto& n = Names();
    // Starts at 1 because a failed search already gives None.
    for (int i = 1; i < static_cast<int>(n.size()); ++i)
        if (n[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace platform
