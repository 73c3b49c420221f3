#pragma once
// The engine's debug log. Every line is kept in order so tests and the scripted-run report can read it;
// lines are echoed to stderr when echo is on (the desktop program turns it on).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Debug {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // Every line written since the last Clear, oldest first.
    static const std::vector<Line>& Lines();
    // True when some line's text equals text exactly.
    static bool Contains(std::string_view text);
    static void Clear();
    static void SetEcho(bool echo);
    // Back to a fresh launch: no lines, echo off.
    static void Reset();
};

}  // namespace platform
