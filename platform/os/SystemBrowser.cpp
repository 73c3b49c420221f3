/*
 * Checks that an address is a plain http or https URL, then hands it to the installed opener, or
 * to xdg-open when none is installed. Open runs the check ahead of both paths, while SpawnXdgOpen
 * called directly does no check of its own. The installed opener is shared between threads behind
 * a mutex, held only while it is copied or replaced.
 */
#include "platform/os/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"

extern char** environ;

namespace platform {

namespace {

std::mutex g_mutex;
SystemBrowser::Opener g_opener;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool SystemBrowser::IsWebAddress(std::string_view address) {
    size_t rest = 0;
    if (StartsWithNoCase(address, "https://"))
        rest = 8;
    else if (StartsWithNoCase(address, "http://"))
        rest = 7;
    else
        return false;
    if (address.size() <= rest) return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool SystemBrowser::Open(std::string_view address) {
    if (!IsWebAddress(address)) {
        // Print the refused address with its control characters made visible so the log stays one line.
        std::string shown;
        for (char c : address.substr(0, 200)) {
            const auto u = static_cast<unsigned char>(c);
            shown += (u < 0x20 || u == 0x7f) ? '?' : c;
        }
        Debug::LogWarning("SystemBrowser: refused to open \"" + shown + "\": only http:// and https:// addresses are opened");
        return false;
    }
    Opener opener;
    {
        std::lock_guard lock(g_mutex);
        // Copied so the opener runs without the lock: it may call SetOpener itself without
        // deadlocking.
        opener = g_opener;
    }
    const std::string text(address);
    return opener ? opener(text) : SpawnXdgOpen(text);
}

void SystemBrowser::SetOpener(Opener opener) {
    std::lock_guard lock(g_mutex);
    g_opener = std::move(opener);
}

bool SystemBrowser::SpawnXdgOpen(const std::string& address) {
    // argv wants writable strings, so both are copied into null-terminated buffers.
    std::vector<char> program{'x', 'd', 'g', '-', 'o', 'p', 'e', 'n', '\0'};
    std::vector<char> argument(address.begin(), address.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogError(std::string("SystemBrowser: could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // xdg-open hands the address to the browser and exits; wait for it off the frame loop so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR tries again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    Debug::Log("SystemBrowser: opened " + address);
    return true;
}

}  // namespace platform
