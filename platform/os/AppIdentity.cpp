/*
 * Holds the package identifier and content host in one shared Identity, which registers its own
 * process-reset hook on first use. The getters return references into it, so a later setter or
 * reset changes what a kept reference shows.
 */
#include "platform/os/AppIdentity.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {
struct Identity {
    std::string package;
    std::string host;
};
Identity& TheIdentity() {
    static Identity identity;
    static bool registered = false;
    if (!registered) {
        // Set before registering, so a nested TheIdentity() call cannot register twice.
        registered = true;
        ProcessState::OnReset("platform.appidentity", [] { TheIdentity() = {}; });
    }
    return identity;
}
}  // namespace

const std::string& AppIdentity::PackageIdentifier() { return TheIdentity().package; }

void AppIdentity::SetPackageIdentifier(std::string identifier) { TheIdentity().package = std::move(identifier); }

const std::string& AppIdentity::ContentHost() { return TheIdentity().host; }

void AppIdentity::SetContentHost(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    TheIdentity().host = std::move(address);
}

void AppIdentity::Reset() { TheIdentity() = {}; }

}  // namespace platform
