#include "platform/input/KeyRebinding.h"

namespace platform {

namespace {
KeyRebinding::Service& Current() {
    static KeyRebinding::Service s;
    return s;
}
}  // namespace

void KeyRebinding::Install(Service service) { Current() = std::move(service); }

std::vector<KeyRebinding::Row> KeyRebinding::Rows() { return Current().rows ? Current().rows() : std::vector<Row>{}; }

bool KeyRebinding::Rebind(int row, KeyCode key, std::string& message) {
    if (!Current().rebind) {
        message = "Keys can only be changed in the window";
        return false;
    }
    return Current().rebind(row, key, message);
}

void KeyRebinding::Reset() { Current() = {}; }

}  // namespace platform
