/*
 * Appends each message to one process-wide list and, with echo on, also prints it to stderr behind
 * a tag for its level. The list grows until Clear or Reset empties it; Clear leaves the echo
 * setting alone.
 */
#include "platform/core/Debug.h"

#include <cstdio>

namespace platform {

namespace {
std::vector<Debug::Line> g_lines;
bool g_echo = false;

void Write(Debug::Level level, std::string_view text) {
    g_lines.push_back({level, std::string(text)});
    if (g_echo) {
        const char* tag = level == Debug::Level::Error ? "error: " : level == Debug::Level::Warning ? "warning: " : "";
        // The length is passed explicitly because a string_view need not end in a null byte.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}
}  // namespace

void Debug::Log(std::string_view text) { Write(Level::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(Level::Warning, text); }
void Debug::LogError(std::string_view text) { Write(Level::Error, text); }
const std::vector<Debug::Line>& Debug::Lines() { return g_lines; }
bool Debug::Contains(std::string_view text) {
    for (const auto& l : g_lines)
        if (l.text == text) return true;
    return false;
}
void Debug::Clear() { g_lines.clear(); }
void Debug::SetEcho(bool echo) { g_echo = echo; }
void Debug::Reset() {
    g_lines.clear();
    g_echo = false;
}

}  // namespace platform
