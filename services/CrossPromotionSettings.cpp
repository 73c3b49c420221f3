/*
 * Reads the package identifier and content host from a JSON file and hands them to the platform's
 * app identity. Load checks each value before returning, so settings read from a file have the
 * required form by the time Apply uses them. Apply passes a host override on as given;
 * IsHostAddress is public, so a caller can test one first.
 */
#include "services/CrossPromotionSettings.h"

#include <filesystem>

#include "loaders/JsonField.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/SystemBrowser.h"
#include "services/StorePage.h"

namespace game {

bool CrossPromotionSettings::IsHostAddress(const std::string& address) {
    return address.empty() || platform::SystemBrowser::IsWebAddress(address);
}

CrossPromotionSettings CrossPromotionSettings::Load(const std::string& directory) {
    const std::string file = directory + "/crosspromo.json";
    // A content folder without the file (a test's own) has no cross-promotion.
    if (!std::filesystem::exists(file)) return {};
    const nlohmann::json json = JsonField::ParseFile(file);
    const JsonField root(file, "", &json);
    root.AllowOnly({"package_identifier", "content_host"});
    CrossPromotionSettings s;
    const JsonField id = root["package_identifier"];
    s.packageIdentifier = id.String();
    if (!StorePage::IsPackageIdentifier(s.packageIdentifier))
        id.Fail("expected a package identifier such as \"com.studio.game\" (letters, digits, underscores, dots)");
    const JsonField host = root["content_host"];
    s.contentHost = host.String();
    if (!IsHostAddress(s.contentHost)) host.Fail("expected \"\" (no downloads) or an http:// or https:// address");
    return s;
}

void CrossPromotionSettings::Apply(const std::optional<std::string>& host) const {
    platform::AppIdentity::SetPackageIdentifier(packageIdentifier);
    // What counts is whether host is present, not whether it has text: an override of "" still
    // replaces the file's address and so turns downloads off.
    platform::AppIdentity::SetContentHost(host ? *host : contentHost);
}

}  // namespace game
