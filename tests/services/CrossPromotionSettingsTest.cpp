/*
 * Checks how the cross-promotion settings get from JSON or the command line into the running game.
 * Load validates the file and throws a ContentError naming the file and the field, while Apply
 * hands the values to AppIdentity, where a given host replaces the one from the file. An empty
 * host is a valid setting that turns downloads off.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "loaders/ContentError.h"
#include "platform/os/AppIdentity.h"
#include "services/CrossPromotionSettings.h"
#include "support/ArchiveFixtures.h"

namespace game {
namespace {

class CrossPromotionSettingsTest : public GameTest {};

TEST_F(CrossPromotionSettingsTest, TheShippedFileNamesTheGameAndDownloadsNothing) {
    const auto s = CrossPromotionSettings::Load(std::string(GAME_SOURCE_DIR) + "/content");
    EXPECT_EQ(s.packageIdentifier, "com.citybusstudio.citybus");
    EXPECT_EQ(s.contentHost, "");
    // The override wins over the empty host in the file, and its trailing slash is dropped.
    s.Apply(std::string("http://127.0.0.1:8765/"));
    EXPECT_EQ(platform::AppIdentity::PackageIdentifier(), "com.citybusstudio.citybus");
    EXPECT_EQ(platform::AppIdentity::ContentHost(), "http://127.0.0.1:8765");
}

TEST_F(CrossPromotionSettingsTest, ABadFileOrFlagIsRefusedByName) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"package_identifier": "com.x;rm -rf", "content_host": ""})", "package_identifier: expected a package identifier"},
        {R"({"package_identifier": "com.x", "content_host": "file:///etc"})", "content_host: expected \"\" (no downloads) or an http"},
        {R"({"package_identifier": "com.x", "content_host": "", "host": 1})", "host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        testing::WriteFile(TempDir() / "crosspromo.json", c.json);
        try {
            CrossPromotionSettings::Load(TempDir().string());
            // Reached when Load returns without throwing, which would otherwise pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("crosspromo.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }

    const char* good[] = {"citybus", "--content-host", ""};
    // An empty value is kept as an override, distinct from the flag being absent.
    EXPECT_EQ(CommandLine::Parse(3, good).contentHost, std::optional<std::string>(""));
    const char* bad[] = {"citybus", "--content-host=ftp://host"};
    EXPECT_THROW(CommandLine::Parse(2, bad), CommandLineError);
}

}  // namespace
}  // namespace game
