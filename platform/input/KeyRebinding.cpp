/*
 * Passes a menu's requests to the service a front-end installed, and holds the name of the last
 * unusable key until it is taken.
 */
#include "platform/input/KeyRebinding.h"

#include <utility>

namespace platform {

namespace {
KeyRebinding::Service& Current() {
    static KeyRebinding::Service s;
    return s;
}
std::string& Unusable() {
    static std::string name;
    return name;
}
}  // namespace

void KeyRebinding::UnusableKey(const std::string& name) { Unusable() = name; }

// The exchange clears the name as it returns it, so a second call gives an empty string until
// another key is reported.
std::string KeyRebinding::TakeUnusableKey() { return std::exchange(Unusable(), std::string()); }

void KeyRebinding::Install(Service service) { Current() = std::move(service); }

std::vector<KeyRebinding::Row> KeyRebinding::Rows() { return Current().rows ? Current().rows() : std::vector<Row>{}; }

bool KeyRebinding::Rebind(int row, KeyCode key, std::string& message) {
    if (!Current().rebind) {
        message = "Keys can only be changed in the window";
        return false;
    }
    return Current().rebind(row, key, message);
}

void KeyRebinding::Reset() {
    Current() = {};
    Unusable().clear();
}

}  // namespace platform
