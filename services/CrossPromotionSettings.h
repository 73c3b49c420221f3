#pragma once
// Where the cross-promotion pictures come from: the game's package identifier (the archive is named after
// it) and the content host's address, read from content/crosspromo.json; the command line may replace the
// host. An empty host turns the download off.

#include <optional>
#include <string>

namespace game {

struct CrossPromotionSettings {
    std::string packageIdentifier;
    std::string contentHost;

    // Reads <directory>/crosspromo.json; throws ContentError naming the file and the field at fault.
    static CrossPromotionSettings Load(const std::string& directory);
    // Empty, or an http:// or https:// address.
    static bool IsHostAddress(const std::string& address);
    // Hands both to the platform's app identity, with host (when given) in place of the file's.
    void Apply(const std::optional<std::string>& host = std::nullopt) const;
};

}  // namespace game
