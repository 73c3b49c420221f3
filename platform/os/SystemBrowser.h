#pragma once
// Opens a web address in the player's browser. The desktop opener starts `xdg-open` with the address as its
// single argument (no shell in between, so nothing in the address is ever interpreted as a command). Only
// http:// and https:// addresses are opened; anything else is refused with a log line. Tests and headless
// runs install their own opener so no browser is ever started from them.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class SystemBrowser {
public:
    // Receives an address that already passed the check; returns whether it could be handed on.
    using Opener = std::function<bool(const std::string& address)>;

    // Opens address with the installed opener. False when the address is refused or the opener failed.
    static bool Open(std::string_view address);
    // True for an http:// or https:// address (scheme in any case) with something after the scheme and no
    // spaces or control characters.
    static bool IsWebAddress(std::string_view address);
    // Replaces the opener; an empty function puts the desktop opener back.
    static void SetOpener(Opener opener);
    // The desktop opener: starts xdg-open without a shell and reaps it in the background.
    static bool SpawnXdgOpen(const std::string& address);
};

}  // namespace platform
