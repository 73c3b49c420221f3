#pragma once
// The app-store page of an advertised app. The identifier comes from a downloaded file's name, so it is
// checked against the strict form of a package identifier before anything is built from it: dot-separated
// parts of letters, digits and underscores, each part starting with a letter.

#include <string>
#include <string_view>

namespace game {

class StorePage {
public:
    static bool IsPackageIdentifier(std::string_view identifier);
    // Percent-encodes everything but unreserved characters (letters, digits, "-", ".", "_", "~").
    static std::string UrlEncode(std::string_view text);
    // The store's product page for identifier; empty when identifier fails the check.
    static std::string Address(std::string_view identifier);
};

}  // namespace game
