#pragma once
// Rebinding the keyboard's controls from a game menu. The table of controls belongs to the front-end, which
// installs a service here; the menu lists the rows and asks for a new key. A key already bound to another
// control is refused with a message that names it. Without a front-end (headless runs, tests) there are no
// rows.

#include <functional>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

namespace platform {

class KeyRebinding {
public:
    struct Row {
        // What the control does ("Accelerator pedal").
        std::string action;
        // The keys bound now, for showing ("W / UpArrow").
        std::string keys;
        // False for controls whose key the game reads itself.
        bool rebindable = true;
    };
    struct Service {
        std::function<std::vector<Row>()> rows;
        // Binds key to row; false with the reason in message.
        std::function<bool(int row, KeyCode key, std::string& message)> rebind;
    };

    // A key the game has no code for was pressed (its name as the system gives it: "Home", ","), so a
    // menu waiting for a key can say it cannot be bound; TakeUnusableKey returns the last one once.
    static void UnusableKey(const std::string& name);
    static std::string TakeUnusableKey();

    static void Install(Service service);
    static std::vector<Row> Rows();
    static bool Rebind(int row, KeyCode key, std::string& message);
    static void Reset();
};

}  // namespace platform
