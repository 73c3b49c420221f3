/*
 * Checks which addresses may reach the system browser and how they get there. The first tests go
 * through Open, which filters the address and hands it to a replaceable opener; the last two call
 * the desktop opener directly with a changed PATH. PATH belongs to the process, so those tests put
 * it back before they check anything.
 */
#include "platform/os/SystemBrowser.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "platform/core/Debug.h"

namespace game {
namespace {

using platform::SystemBrowser;

class SystemBrowserTest : public GameTest {};

TEST_F(SystemBrowserTest, OnlyWebAddressesReachTheOpener) {
    struct Case {
        const char* address;
        bool opened;
    };
    // Besides foreign schemes, the refused cases cover a scheme with no host, text that a program
    // would read as an option, and whitespace inside an otherwise good address.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Terms", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https://", false},
        {"", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"httpsx://example.org", false},
    };
    for (const auto& c : cases) {
        // Emptied per case, so the last log line belongs to this address.
        platform::Debug::Clear();
        EXPECT_EQ(SystemBrowser::Open(c.address), c.opened) << c.address;
        if (!c.opened) {
            ASSERT_FALSE(platform::Debug::Lines().empty()) << c.address;
            EXPECT_NE(platform::Debug::Lines().back().text.find("refused"), std::string::npos) << c.address;
        }
    }
    const std::vector<std::string> expected{"https://example.org/privacy", "http://example.org",
                                            "HTTPS://Example.org/Terms"};
    // Comparing the whole list shows that no refused address got through and that the upper-case
    // scheme was passed on as written.
    EXPECT_EQ(openedAddresses, expected);
}

TEST_F(SystemBrowserTest, AFailingOpenerIsReportedAsAFailure) {
    SystemBrowser::SetOpener([](const std::string&) { return false; });
    EXPECT_FALSE(SystemBrowser::Open("https://example.org"));
}

// The desktop opener, against a stand-in xdg-open first on PATH: the whole address arrives as one argument
// and the shell never sees it.
TEST_F(SystemBrowserTest, DesktopOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    const auto bin = TempDir() / "bin";
    std::filesystem::create_directories(bin);
    const auto out = TempDir() / "args.txt";
    // Exists afterwards only if a shell ran the touch command embedded in the address.
    const auto marker = TempDir() / "shell-ran";
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(bin / "xdg-open");
        // Prints the argument count and then the arguments, each followed by a bar. Writing to a
        // .tmp name and renaming it means the wait below cannot see a half-written file.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string()
               << ".tmp' '" << out.string() << "'\n";
    }
    ::chmod((bin / "xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);

    const std::string address = "https://example.org/?q=$(touch " + marker.string() + ");x=1&y=`id`";
    const bool ok = SystemBrowser::SpawnXdgOpen(address);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(ok);

    // The script runs in its own process and may finish after the call returns, so the test waits
    // up to 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1|" + address + "|");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(SystemBrowserTest, MissingXdgOpenIsAFailureNotACrash) {
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", TempDir().c_str(), 1);
    // PATH now holds just the temporary folder, where no xdg-open exists.
    const bool ok = SystemBrowser::SpawnXdgOpen("https://example.org");
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace game
