// Baked meshes kept in a cache folder: a second bake of the same sources loads the very same mesh, other
// settings miss, and a damaged file is baked again with a warning naming it.

#include "platform/navigation/NavMeshCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "NavTestGround.h"
#include "platform/core/Debug.h"
#include "platform/navigation/NavMeshPath.h"

namespace navtest {
namespace {

namespace fs = std::filesystem;
using platform::Debug;
using platform::NavMeshBuildSettings;
using platform::NavMeshCache;
using platform::NavMeshPath;

// Every test works in a cache folder of its own, named after the process and the test, so runs
// side by side cannot hit each other's files. The folder is cleared before and after, so the first
// bake is a sure miss.
class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ProcessState::ResetAll();
        dir = fs::path(::testing::TempDir()) /
              ("navcache-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // Set after the reset, which would otherwise come between the directory and the bakes that
        // use it.
        NavMesh::SetCacheDirectory(dir.string());
    }
    void TearDown() override {
        platform::ProcessState::ResetAll();
        fs::remove_all(dir);
    }
    // The file name follows from the sources and the settings, so the default argument finds the
    // file of a Bake called without settings.
    fs::path File(const NavMeshBuildSettings& s = {}) {
        return NavMeshCache::FileFor(dir, NavMeshCache::Key(GroundSources(), s));
    }
    // Corners of a few paths over the street, as one text to compare.
    static std::string Walks() {
        std::string out;
        // All 25 pairs are walked, a spot to itself included. The one at z 18 lies beyond the gap,
        // so partial paths are compared too.
        const Vector3 spots[] = {{-20, 0, 9}, {-20, 0, -9}, {25, 0, 9}, {0, 0, 18}, {28, 0, -10}};
        for (Vector3 a : spots)
            for (Vector3 b : spots) {
                NavMeshPath p;
                NavMesh::CalculatePath(a, b, NavMesh::AllAreas, p);
                for (Vector3 c : p.corners())
                    out += std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z) + ";";
                // Closes each pair even when it has no corners, so corners cannot slip from one
                // pair to the next unnoticed.
                out += "|";
            }
        return out;
    }
    fs::path dir;
};

TEST_F(NavMeshCacheTest, TheSecondBakeLoadsTheSameMeshAndOtherSettingsMiss) {
    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    EXPECT_STREQ(NavMesh::lastSource(), "baked");
    ASSERT_TRUE(fs::exists(File()));
    const std::string baked = Walks();
    const int tiles = NavMesh::TileCount(), polys = NavMesh::PolygonCount();

    platform::ProcessState::ResetAll();  // a fresh launch
    NavMesh::SetCacheDirectory(dir.string());
    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    EXPECT_STREQ(NavMesh::lastSource(), "cache");
    EXPECT_EQ(Walks(), baked);
    EXPECT_EQ(NavMesh::TileCount(), tiles);
    EXPECT_EQ(NavMesh::PolygonCount(), polys);

    NavMeshBuildSettings wider;
    wider.agentRadius = 0.6f;
    // Only the radius differs from the bake before, and that is enough for a miss and a second
    // file.
    ASSERT_TRUE(NavMesh::Bake(GroundSources(), wider));
    EXPECT_STREQ(NavMesh::lastSource(), "baked") << "other settings, another key";
    EXPECT_TRUE(fs::exists(File(wider)));
    EXPECT_TRUE(Debug::Lines().empty()) << "hits and misses are silent";
}

TEST_F(NavMeshCacheTest, ADamagedFileIsBakedAgainWithAWarningAndReplaced) {
    ASSERT_TRUE(NavMesh::Bake(GroundSources()));
    const std::string baked = Walks();
    // Measured once for all the cases. Where keep equals the size, resize_file changes nothing and
    // only the flipped byte does the damage.
    const auto size = fs::file_size(File());
    const struct {
        const char* what;
        std::uintmax_t keep;  // bytes kept (truncation), or the whole file
        std::streamoff flip;  // byte turned over, or -1
    } cases[] = {
        {"cut short", size / 2, -1},
        {"a byte changed in a tile", size, static_cast<std::streamoff>(size) - 100},
        {"a byte changed in the header", size, 9},
        {"empty", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(NavMesh::Bake(GroundSources()));  // a sound file first
        fs::resize_file(File(), c.keep);
        if (c.flip >= 0) {
            std::fstream f(File(), std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(c.flip);
            const char b = static_cast<char>(f.get());
            // A file stream has one position for reading and writing, and get moved it on by one.
            // Without this seek the next byte would be overwritten; a switch from reading to
            // writing needs a seek anyway.
            f.seekp(c.flip);
            // XOR with a value other than zero changes the byte whatever it held: 0x00 becomes
            // 0x5a, 0x5a becomes 0x00.
            f.put(static_cast<char>(b ^ 0x5a));
        }
        // Cleared after the damage, so the single line expected below can only come from the bake
        // that meets it.
        Debug::Clear();
        ASSERT_TRUE(NavMesh::Bake(GroundSources()));
        EXPECT_STREQ(NavMesh::lastSource(), "baked");
        ASSERT_EQ(Debug::Lines().size(), 1u);
        EXPECT_NE(Debug::Lines()[0].text.find(File().string()), std::string::npos) << Debug::Lines()[0].text;
        EXPECT_NE(Debug::Lines()[0].text.find("baking it again"), std::string::npos);
        EXPECT_EQ(Walks(), baked);
        // The same process bakes once more without a reset; a hit now shows that the bake above
        // wrote its result over the damaged file.
        ASSERT_TRUE(NavMesh::Bake(GroundSources()));
        EXPECT_STREQ(NavMesh::lastSource(), "cache") << "the file was replaced by a sound one";
    }
}

}  // namespace
}  // namespace navtest
