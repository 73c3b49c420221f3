/*
 * Builds small zip archives, extracts them into a temporary folder and compares the resulting tree
 * and the reported result. A good archive is added to what the folder already holds; a bad one
 * must fail with a fitting reason and leave no files. Output folders sit directly inside the
 * temporary folder, so an entry that climbs one level out would land where the tests can look for
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "platform/os/ZipExtractor.h"
#include "support/ArchiveFixtures.h"

namespace fs = std::filesystem;
using platform::ZipExtractor;
using platform::ZipLimits;
using game::testing::ArchiveEntry;
using game::testing::TreeOf;
using game::testing::WriteFile;
using game::testing::ZipBytes;

namespace game {
namespace {

class ZipExtractorTest : public GameTest {
protected:
    // Reuses one file name, so an archive is valid until the next call. The archive and its
    // scratch folder stay outside the output folder and do not show up in its tree.
    fs::path Archive(const std::vector<ArchiveEntry>& entries) {
        const fs::path file = TempDir() / "in.zip";
        WriteFile(file, ZipBytes(entries, TempDir() / "scratch"));
        return file;
    }
    fs::path Target() {
        const fs::path t = TempDir() / "out";
        fs::create_directories(t);
        return t;
    }
};

TEST_F(ZipExtractorTest, UnpacksFilesAndFoldersInPlace) {
    const fs::path out = Target();
    // Extraction must add to the folder without clearing it.
    WriteFile(out / "old.png", "kept");
    const auto r = ZipExtractor::Extract(Archive({{"com.example.a.png", "AAAA"},
                                                  {"pics/", "", ArchiveEntry::Kind::Folder},
                                                  {"pics/b.jpg", "BB"}}),
                                         out);
    ASSERT_TRUE(r.ok) << r.error;
    // Folders are created but not reported as files, so pics/ appears just in the tree below.
    EXPECT_EQ(r.files, (std::vector<std::string>{"com.example.a.png", "pics/b.jpg"}));
    // Unpacked sizes are counted: 4 + 2 = 6.
    EXPECT_EQ(r.bytes, 6u);
    EXPECT_EQ(TreeOf(out), (std::vector<std::string>{"com.example.a.png", "old.png", "pics/", "pics/b.jpg"}));
}

// Each archive is refused whole: nothing of it appears anywhere, and no staging folder is left behind.
TEST_F(ZipExtractorTest, RefusesUnsafeArchivesAndWritesNothing) {
    struct Case {
        const char* what;
        std::vector<ArchiveEntry> entries;
        ZipLimits limits;
        const char* error;
    };
    // Four MiB of zeros pack down to a few kilobytes, so the 1 MiB limit has to be applied to the
    // unpacked size.
    const std::string zeros(4u << 20, '\0');
    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 20; ++i) many.push_back({"p" + std::to_string(i) + ".png", "x"});
    // Several cases put a good a.png before the bad entry; an extractor that wrote files as it
    // read them would leave it behind.
    const std::vector<Case> cases = {
        {"absolute name", {{"a.png", "ok"}, {"/tmp/evil.png", "x"}}, {}, "outside the folder"},
        {"parent step", {{"a.png", "ok"}, {"../evil.png", "x"}}, {}, "outside the folder"},
        {"parent step deep", {{"a/../../evil.png", "x"}}, {}, "outside the folder"},
        {"link", {{"a.png", "ok"}, {"link.png", "/etc/passwd", ArchiveEntry::Kind::Link}}, {}, "link"},
        {"zip bomb", {{"a.png", "ok"}, {"bomb.png", zeros}}, {256, 1u << 20}, "more than 1048576 bytes"},
        {"too many entries", many, {16, 1u << 20}, "more than the 16 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate folder per case, so leftovers cannot pass from one to the next.
        const fs::path out = TempDir() / c.what;
        fs::create_directories(out);
        const auto r = ZipExtractor::Extract(Archive(c.entries), out, c.limits);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.files.empty());
        EXPECT_TRUE(TreeOf(out).empty());
        // Both parent-step names resolve to this path, for example a/../../evil.png from inside
        // the case's folder.
        EXPECT_FALSE(fs::exists(TempDir() / "evil.png"));
        EXPECT_FALSE(fs::exists("/tmp/evil.png"));
    }
}

TEST_F(ZipExtractorTest, RefusesANameThatALinkInTheFolderWouldCarryOutside) {
    const fs::path out = Target();
    fs::create_directories(TempDir() / "elsewhere");
    // The entry name pics/evil.png has no parent step and looks harmless; the link already on disk
    // is what leads outside, so checking the name alone would not catch it.
    fs::create_directory_symlink(TempDir() / "elsewhere", out / "pics");
    const auto r = ZipExtractor::Extract(Archive({{"pics/evil.png", "x"}}), out);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("resolves outside"), std::string::npos) << r.error;
    EXPECT_TRUE(fs::is_empty(TempDir() / "elsewhere"));
}

TEST_F(ZipExtractorTest, RefusesWhatIsNotAnArchive) {
    const fs::path file = TempDir() / "in.zip";
    // A web page saved under a zip name, as a failed download can leave.
    WriteFile(file, "<html>not found</html>");
    const auto r = ZipExtractor::Extract(file, Target());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a readable zip archive"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace game
