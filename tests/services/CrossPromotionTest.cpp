// The cross-promotion button end to end: a real download with libcurl from a server on 127.0.0.1, a real
// unpack with libzip, the picture on the button and the store page it opens.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "platform/core/Core.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/DataFolder.h"
#include "platform/os/HttpClient.h"
#include "platform/os/LocalDate.h"
#include "platform/render/Texture.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/UI.h"
#include "scenes/CrossPromotionBuilder.h"
#include "services/CPHandling.h"
#include "services/CPPlugin.h"
#include "services/CPPluginInitializer.h"
#include "services/Demo.h"
#include "support/ArchiveFixtures.h"
#include "support/TestHttpServer.h"

namespace fs = std::filesystem;
using namespace platform;
using game::testing::ArchiveEntry;
using game::testing::TestHttpAnswer;
using game::testing::TestHttpServer;
using game::testing::TreeOf;

namespace game {
namespace {

constexpr const char* kPackage = "com.citybus.test";
// The archive is requested as the package identifier plus ".zip" at the root of the host, so this
// must change together with kPackage.
constexpr const char* kArchivePath = "/com.citybus.test.zip";

// The server and the date are members, so they outlive Relaunch, which resets the game's own
// state. Request counts therefore add up over several launches in one test.
class CrossPromotionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
    }
    void TearDown() override {
        // Transfers are stopped before the base class cleans up, so no download is still at work
        // on the folder of a finished test.
        HttpClient::CancelAll();
        GameTest::TearDown();
    }

    // What a launch of the game sets up; the settings store is kept from the run before.
    void Launch(bool withHost = true) {
        DataFolder::SetPath(TempDir() / "data");
        AppIdentity::SetPackageIdentifier(kPackage);
        // An empty address is how the game is told that there is no host.
        AppIdentity::SetContentHost(withHost ? server.address() : "");
        LocalDate::SetTodayForTests(LocalDate::FromCivil(today));
    }
    // The date is also kept in the member because Launch applies it again; otherwise a Relaunch
    // would bring back the earlier day.
    void SetToday(CalendarDate d) {
        today = d;
        LocalDate::SetTodayForTests(LocalDate::FromCivil(today));
    }
    // Plays the end of one run and the start of the next. Files on disk stay, so a test that wants
    // a first launch again must remove the data folder itself.
    void Relaunch(bool withHost = true) {
        HttpClient::CancelAll();
        ResetProcessState();
        // OpenMenu destroys whatever menu points to, so a pointer left over from the old world
        // would be used after its object is gone.
        menu = cpObj = nullptr;  // gone with the world
        Launch(withHost);
    }

    fs::path Folder() { return TempDir() / "data" / "CP Plugin"; }
    fs::path ArchiveFile() { return Folder() / "com.citybus.test.zip"; }

    // The work file lies outside the data folder, so it never shows up when a test lists the
    // downloaded files.
    std::string Zip(const std::vector<ArchiveEntry>& entries) { return testing::ZipBytes(entries, TempDir() / "z"); }
    std::string GoodArchive() {
        return Zip({{"com.example.blue.jpg", testing::JpegBytes(8, 8, {0, 0, 1, 1})},
                    {"com.example.red.png", testing::PngBytes(8, 8, {1, 0, 0, 1})},
                    {"readme.txt", "not a picture, not listed"}});
    }

    // The downloader (tuned for tests before it wakes) and a main menu with the button.
    CPPluginInitializer* StartDownloader(long transferTimeout = 5, std::uint64_t maxBytes = 1u << 20) {
        // The hold ends when the function returns, after the limits are set, so the downloader
        // wakes with them. The default of 1u << 20 is 1048576 bytes, the figure in the message
        // expected for the oversized archive.
        ActivationHold hold;
        GameObject* g = CrossPromotionBuilder::AddDownloader();
        auto* initializer = g->GetComponent<CPPluginInitializer>();
        initializer->connectTimeoutSeconds = 2;
        initializer->transferTimeoutSeconds = transferTimeout;
        initializer->unpackLimits.maxTotalBytes = maxBytes;
        return initializer;
    }
    GameObject* OpenMenu() {
        // The old menu is destroyed at once, so two menus never stand side by side with a button
        // each.
        if (menu) DestroyImmediate(menu);
        ActivationHold hold;
        menu = GameObject::Create("Menu");
        menu->AddComponent<Canvas>();
        // The 0.5f is the button's wait in seconds; ShownPlugin has to run the game for longer
        // than this.
        cpObj = CrossPromotionBuilder::AddButton(&menu->transform(), SceneKit::kUpperRight, {-40, -40},
                                                 {180, 180}, nullptr, 0.5f);
        return menu;
    }

    // Runs frames until done() holds, giving the download thread real time; false after realSeconds.
    bool Pump(const std::function<bool()>& done, double realSeconds = 10.0) {
        // The limit is measured in real time because the transfer runs on its own thread. Game
        // time passes faster: a frame adds about 16.7 ms but sleeps for only 2 ms, so a long pump
        // can move game timers on by far more than the real time spent.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < until) {
            Engine::Tick(1.0f / 60.0f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool Downloaded(CPPluginInitializer* i) {
        return Pump([i] { return i->downloadedSuccessfully; });
    }
    bool Logged(const std::string& part) {
        for (const auto& line : Debug::Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& part) {
        int n = 0;
        for (const auto& line : Debug::Lines()) n += line.text.find(part) != std::string::npos;
        return n;
    }
    // The button of the open menu, after its wait.
    CPPlugin* ShownPlugin() {
        // 0.6 seconds is just past the button's 0.5 second wait. The time counts towards other
        // game timers as well.
        Engine::RunSeconds(0.6f);
        return CPPlugin::instance.get();
    }

    TestHttpServer server;
    CalendarDate today{2026, 12, 26};
    GameObject* menu = nullptr;
    GameObject* cpObj = nullptr;
};

TEST_F(CrossPromotionTest, FirstLaunchDownloadsAndTheNextMenuShowsThePictures) {
    server.Serve(kArchivePath, {200, GoodArchive()});
    // Left by a run that ended mid-download.
    testing::WriteFile(Folder() / "com.citybus.test.zip.download.part-7", "half");
    // The menu opens straight after the downloader starts, with no frame in between, so there are
    // no pictures yet and the plugin must report that.
    CPPluginInitializer* initializer = StartDownloader();
    OpenMenu();
    EXPECT_TRUE(Logged("CP Plugin Not Initialized"));
    ASSERT_TRUE(Downloaded(initializer));
    // The exact list shows that the leftover part file has been removed and that the archive stays
    // beside its unpacked files.
    EXPECT_EQ(TreeOf(Folder()), (std::vector<std::string>{"com.citybus.test.zip", "com.example.blue.jpg",
                                                          "com.example.red.png", "readme.txt"}));
    EXPECT_TRUE(Logged("CP Plugin: downloaded " + server.address() + kArchivePath + " (3 files)"));
    // The menu that opened before the pictures came keeps its button hidden.
    EXPECT_FALSE(ShownPlugin()->showing());

    // Each later menu shows the next picture in turn, and the button opens that app's store page.
    const std::vector<std::pair<std::string, float>> turns = {{"com.example.red", 1.0f}, {"com.example.blue", 0.0f}};
    // Four rounds go through the two pictures twice, so the return from the last to the first is
    // covered.
    for (int round = 0; round < 4; ++round) {
        const auto& [app, red] = turns[static_cast<std::size_t>(round % 2)];
        SCOPED_TRACE(round);
        OpenMenu();
        CPPlugin* plugin = ShownPlugin();
        ASSERT_TRUE(plugin->showing());
        // The sequence number is saved with each menu: round 0 leaves 1 and shows red, round 1
        // wraps round to 0 and shows blue.
        EXPECT_EQ(KeyValueStore::Current().GetInt("adImageLoadSequence"), (round + 1) % 2);
        ASSERT_TRUE(plugin->adImage->picture);
        EXPECT_EQ(plugin->adImage->picture->width(), 8);
        // The red channel in the middle of the picture tells the two apart. The tolerance is there
        // because JPEG does not keep colours exactly.
        EXPECT_NEAR(plugin->adImage->picture->GetPixel(4, 4).r, red, 0.1f);
        // The button sits at the menu's place for it.
        EXPECT_EQ(plugin->adButton->transform().parent()->gameObject()->name(), "CPLocation");
        openedAddresses.clear();
        ASSERT_TRUE(plugin->adButton->GetComponent<Button>()->Press());
        EXPECT_EQ(openedAddresses, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + app}));
    }

    // The main menu switching its CPObj off and on hides and re-shows the button.
    cpObj->SetActive(false);
    // Hiding takes effect at once, while showing again goes through the wait, hence ShownPlugin
    // below.
    EXPECT_FALSE(CPPlugin::instance->showing());
    cpObj->SetActive(true);
    EXPECT_TRUE(ShownPlugin()->showing());
    // Opening further menus reuses the unpacked files, so the server has still been asked once.
    EXPECT_EQ(server.Requests(kArchivePath), 1);

    // The smallest user shows it as soon as its scene starts.
    cpObj->SetActive(false);
    auto* demo = GameObject::Create("Demo", &menu->transform())->AddComponent<Demo>();
    // The place is assigned after Demo is added but before the first Tick, when it starts and
    // reads it. A single frame is then enough, without the menu's wait.
    demo->location = Ref<GameObject>(SceneKit::Widget("DemoPlace", &menu->transform(), SceneKit::kCentre, {0, 0}, {90, 90}));
    Engine::Tick(1.0f / 60.0f);
    EXPECT_TRUE(CPPlugin::instance->showing());
    EXPECT_EQ(CPPlugin::instance->adButton->transform().parent()->gameObject()->name(), "DemoPlace");
}

// Every bad answer is logged, leaves nothing behind, and the download is tried again a minute later.
TEST_F(CrossPromotionTest, BadAnswersLeaveNothingAndAreRetriedAMinuteLater) {
    const std::string good = GoodArchive();
    struct Case {
        const char* what;
        TestHttpAnswer answer;
        const char* logged;
    };
    // The two slow or cut-off cases use the answer's delay, 4000 ms against a 1 second limit, and
    // its count of bytes actually sent, half the archive. The entry cases put a good picture
    // first, so files already unpacked must be removed too. "imed out" matches either
    // capitalisation.
    const std::vector<Case> cases = {
        {"server error", {500, "oops"}, "HTTP status 500"},
        {"slow answer", {200, good, "application/zip", std::chrono::milliseconds(4000)}, "imed out"},
        {"truncated body", {200, good, "application/zip", {}, static_cast<long>(good.size() / 2)}, "transfer closed"},
        {"escaping entry", {200, Zip({{"com.example.red.png", "x"}, {"../../escaped.png", "x"}})}, "outside the folder"},
        {"link entry", {200, Zip({{"com.example.red.png", "x"}, {"l.png", "/etc", ArchiveEntry::Kind::Link}})}, "link"},
        {"zip bomb", {200, Zip({{"com.example.red.png", "x"}, {"bomb.png", std::string(8u << 20, '\0')}})}, "more than 1048576 bytes"},
        {"not an archive", {200, "<html>moved</html>", "text/html"}, "not a readable zip archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        // The case before ended with a good archive on disk. Without this the downloader would
        // find it and not ask the server.
        fs::remove_all(TempDir() / "data");
        server.Serve(kArchivePath, c.answer);
        // The server counts over all cases, two requests in each, so the checks below are relative
        // to this number.
        const int before = server.Requests(kArchivePath);
        CPPluginInitializer* initializer = StartDownloader(1);
        ASSERT_TRUE(Pump([&] { return Logged(c.logged); })) << "nothing logged";
        EXPECT_TRUE(Logged("CP Plugin: "));
        EXPECT_FALSE(initializer->downloadedSuccessfully);
        // Nothing half-written stays: no archive, no pictures, nothing outside the folder.
        EXPECT_TRUE(TreeOf(Folder()).empty());
        // From "data/CP Plugin" the entry "../../escaped.png" leads to the temporary folder
        // itself; the next check covers one level less.
        EXPECT_FALSE(fs::exists(TempDir() / "escaped.png"));
        EXPECT_FALSE(fs::exists(TempDir() / "data" / "escaped.png"));
        OpenMenu();
        EXPECT_FALSE(ShownPlugin()->showing());

        server.Serve(kArchivePath, {200, good});
        // ShownPlugin has already used 0.6 seconds since the failure, so this reaches about 50.6
        // and the one-minute retry is not yet due. The further 10 seconds below bring it to about
        // 60.6, past the minute.
        Engine::RunSeconds(50.0f, 0.25f);
        EXPECT_EQ(server.Requests(kArchivePath), before + 1);
        Engine::RunSeconds(10.0f, 0.25f);
        ASSERT_TRUE(Downloaded(initializer));
        EXPECT_EQ(server.Requests(kArchivePath), before + 2);
        EXPECT_TRUE(fs::exists(ArchiveFile()));
    }
}

TEST_F(CrossPromotionTest, AnUnreadablePictureStillMakesAButtonThatOpensItsStorePage) {
    server.Serve(kArchivePath, {200, Zip({{"com.example.broken.png", "this is text"}})});
    ASSERT_TRUE(Downloaded(StartDownloader()));
    OpenMenu();
    CPPlugin* plugin = ShownPlugin();
    EXPECT_TRUE(plugin->showing());
    // The picture is missing but the button still shows, because the store page is taken from the
    // file name and not from the image.
    EXPECT_FALSE(plugin->adImage->picture);
    EXPECT_TRUE(Logged("com.example.broken.png\" is not shown: not a PNG or JPEG picture"));
    plugin->OpenURL();
    EXPECT_EQ(openedAddresses, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.example.broken"}));
}

TEST_F(CrossPromotionTest, APictureNotNamedAfterAPackageOpensNothing) {
    const std::string png = testing::PngBytes(4, 4, {0, 1, 0, 1});
    // Each name breaks the identifier form in its own way: characters such as & and =, a bare dot,
    // a space, a part beginning with a hyphen, a leading digit. They still unpack and show; the
    // check comes when the page is to be opened.
    for (const char* name : {"com.x&id=evil.png", "..png", "com example.png", "com.-x.png", "1com.x.png"}) {
        SCOPED_TRACE(name);
        Relaunch();
        fs::remove_all(TempDir() / "data");
        server.Serve(kArchivePath, {200, Zip({{name, png}})});
        ASSERT_TRUE(Downloaded(StartDownloader()));
        OpenMenu();
        CPPlugin* plugin = ShownPlugin();
        ASSERT_TRUE(plugin->showing());
        plugin->OpenURL();
        EXPECT_TRUE(openedAddresses.empty());
        EXPECT_TRUE(Logged("is not named after a package identifier, so no store page is opened"));
    }
}

TEST_F(CrossPromotionTest, AWeekLaterTheArchiveIsReplacedByAFreshOne) {
    server.Serve(kArchivePath, {200, GoodArchive()});
    SetToday({2026, 12, 3});
    ASSERT_TRUE(Downloaded(StartDownloader()));

    // Next launch: the archive is there; the first calendar check only remembers the day.
    Relaunch();
    CPPluginInitializer* initializer = StartDownloader();
    // The stored value is the day of the month, here 3 for 3 December, and the counter stays 0
    // because no replacement has happened.
    EXPECT_EQ(KeyValueStore::Current().GetInt("weeklyUpdate"), 3);
    EXPECT_EQ(KeyValueStore::Current().GetInt("DailyCounter"), 0);
    OpenMenu();
    EXPECT_TRUE(ShownPlugin()->showing());

    // Six days on nothing happens; on the seventh the folder is emptied and downloaded afresh.
    server.Serve(kArchivePath, {200, Zip({{"com.example.green.png", testing::PngBytes(4, 4, {0, 1, 0, 1})}})});
    // 9 - 3 is 6 days, too few; 10 - 3 is 7 and triggers the replacement. The new archive is
    // already being served, so a download on the sixth day would raise the request count.
    SetToday({2026, 12, 9});
    Relaunch();
    StartDownloader();
    Engine::RunSeconds(1.0f);
    EXPECT_EQ(server.Requests(kArchivePath), 1);
    SetToday({2026, 12, 10});
    Relaunch();
    initializer = StartDownloader();
    ASSERT_TRUE(Downloaded(initializer));
    EXPECT_EQ(server.Requests(kArchivePath), 2);
    // The red and blue pictures and the readme are gone, so the new archive replaces the old
    // content and is not merged into it.
    EXPECT_EQ(TreeOf(Folder()), (std::vector<std::string>{"com.citybus.test.zip", "com.example.green.png"}));
    // The remembered day moves on to 10, which makes it the start of the next week's count.
    EXPECT_EQ(KeyValueStore::Current().GetInt("weeklyUpdate"), 10);
    EXPECT_EQ(KeyValueStore::Current().GetInt("DailyCounter"), 1);
}

TEST_F(CrossPromotionTest, WithoutAHostNothingIsDownloadedAndThatIsSaidOnce) {
    // SetUp has already launched with a host, so the run has to be started again without one.
    Relaunch(false);
    StartDownloader();
    OpenMenu();
    OpenMenu();
    // Two minutes of game time would hold two of the one-minute retries, yet the message must
    // still appear once, despite the two menus.
    Engine::RunSeconds(120.0f, 0.25f);
    EXPECT_EQ(Count("no content host is set"), 1);
    // Running without a host is a normal setting, so nothing may be logged as an error.
    for (const auto& line : Debug::Lines()) EXPECT_NE(line.level, Debug::Level::Error) << line.text;
    EXPECT_EQ(server.Requests(kArchivePath), 0);
    EXPECT_FALSE(ShownPlugin()->showing());
    // A calendar re-download keeps what is there: nothing could replace it.
    testing::WriteFile(ArchiveFile(), "kept");
    // Called directly, without waiting for a week to pass. The archive's content does not matter
    // here, just that the file survives.
    CPPluginInitializer::instance->DeleteAndRedownload();
    EXPECT_TRUE(fs::exists(ArchiveFile()));
}

}  // namespace
}  // namespace game
