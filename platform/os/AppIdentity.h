#pragma once
// Who the app is and where its downloadable content comes from: the app's package identifier (as a store
// knows it) and the content host's address. Both are configuration, set at start-up from the content folder
// and the command line; an empty content host means the game downloads nothing.

#include <string>

namespace platform {

class AppIdentity {
public:
    static const std::string& PackageIdentifier();
    static void SetPackageIdentifier(std::string identifier);
    // The host's address without a trailing "/", e.g. "https://content.example.org/crosspromo".
    static const std::string& ContentHost();
    static void SetContentHost(std::string address);
    // Back to a fresh launch: both empty.
    static void Reset();
};

}  // namespace platform
