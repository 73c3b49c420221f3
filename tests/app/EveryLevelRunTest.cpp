// Every level a player can start, played to its end by the driving aid through the program's own runner,
// headless at full speed from a fresh store: the career levels stop by stop (the doors opened, the walkers
// given time, the doors closed), the bonus levels spot by spot. Each is played twice, with other waits at
// the stops and another random seed, so that a pass is not one lucky timing. Checked against the game's
// rules: the completion panel, every stop served, every rider moved, the cash and XP paid.
// More timings can be tried by hand (CITYBUS_LEVEL_RUNS, at the end).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "loaders/JsonField.h"
#include "loaders/LevelTable.h"
#include "platform/core/Random.h"

namespace game {
namespace {

using nlohmann::json;

const std::string kContent = std::string(GAME_SOURCE_DIR) + "/content/";

struct LevelRun {
    bool bonus;
    int level;
    // Seconds the doors stay open beyond what the walkers need, and the random seed.
    float extraWait;
    unsigned seed;
    // Seconds the engine runs at the start before the bus sets off (beyond the half second it takes).
    float startWait = 0.0f;
    // The bus chosen in the showroom (the career levels are driven with it).
    int vehicle = 0;
    // One of the timings tried by hand (CITYBUS_LEVEL_RUNS).
    bool tried = false;
};
void PrintTo(const LevelRun& r, std::ostream* os) {
    *os << (r.bonus ? "bonus " : "career ") << r.level << " wait +" << r.extraWait << " seed " << r.seed
        << " start +" << r.startWait << " vehicle " << r.vehicle;
}

// The script a careful player's session would be: the engine on, then to each stop and through it.
std::string CareerScript(int level, const json& stops, float extraWait, float startWait) {
    std::ostringstream s;
    s << "tap Engine\nwait " << 0.5f + startWait << "\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const int waiting = stops[k]["waiting"].get<int>();
        const int leaving = LevelTable::RidersLeaving(level, static_cast<int>(k));
        // Boarders walk in pairs from the shelter; leavers step out one every 1.5 s and walk to the kerb.
        const float walk = 6.0f + 2.0f * static_cast<float>(std::max(waiting, leaving)) + 1.5f * leaving;
        s << "drive-to Stop" << k << "\nwait 1\ntap DoorOpen\nwait " << walk + extraWait
          << "\ntap DoorClose\nwait 2\n";
        if (k + 1 < stops.size()) s << "tap Engine\nwait 0.5\n";
    }
    s << "wait 2\n";
    return s.str();
}

std::string BonusScript(const json& spots, float startWait) {
    std::ostringstream s;
    s << "tap Engine\nwait " << 0.5f + startWait << "\n";
    for (std::size_t k = 0; k < spots.size(); ++k) s << "drive-to Parking" << k << "\nwait 1\n";
    s << "wait 4\n";  // the level-complete panel 3 s after the last spot
    return s.str();
}

class EveryLevelRunTest : public GameTest, public ::testing::WithParamInterface<LevelRun> {
protected:
    int Play(const LevelRun& run, const std::string& script, json& report, std::string& errors) {
        const std::string file = (TempDir() / "script.txt").string(), out = (TempDir() / "end.json").string();
        std::ofstream(file) << script;
        CommandLine line;
        line.headless = true;
        line.maxSpeed = true;
        (run.bonus ? line.bonus : line.level) = run.level;
        if (run.vehicle != 0) line.vehicle = run.vehicle;
        line.script = file;
        line.report = out;
        platform::Random::InitState(run.seed);
        std::ostringstream o, e;
        const int code = HeadlessRun::Run(line, o, e);
        errors = e.str();
        report = JsonField::ParseFile(out);
        return code;
    }
};

TEST_P(EveryLevelRunTest, TheDrivingAidFinishesTheLevel) {
    const LevelRun& run = GetParam();
    const json levels = JsonField::ParseFile(kContent + "levels.json");
    const json& level = (run.bonus ? levels["bonus"] : levels["career"])[run.level];
    const json& stops = run.bonus ? level["spots"] : level["stops"];
    const std::string script = run.bonus ? BonusScript(stops, run.startWait)
                                         : CareerScript(run.level, stops, run.extraWait, run.startWait);
    json r;
    std::string errors;
    ASSERT_EQ(Play(run, script, r, errors), 0) << errors;
    ASSERT_FALSE(r.contains("error")) << r["error"];

    // The level-complete panel, and no other result.
    for (const json& p : r["dialogues"])
        if (p["index"] != 5) EXPECT_EQ(p["active"].get<bool>(), p["index"] == 3) << p["name"];
    const int xp = r["xp"]["stored"].get<int>();
    const int objectives = static_cast<int>(stops.size());
    EXPECT_EQ(r["xp"]["text"], std::to_string(xp));
    if (run.bonus) {
        // 50 XP a spot (collisions cost nothing here, every turn is signalled); paid ten times the XP.
        EXPECT_GE(xp, 50 * objectives);
        EXPECT_EQ(r["run_state"]["current_level_cash"], 0);
        EXPECT_EQ(r["store"]["Cash"], 10 * xp);
        return;
    }
    EXPECT_EQ(r["run_state"]["count_stop"], objectives);
    EXPECT_TRUE(r["run_state"]["level_complete"].get<bool>());
    int waiting = 0;
    for (const json& s : stops) waiting += s["waiting"].get<int>();
    EXPECT_EQ(r["passengers"]["boarded"], waiting);
    EXPECT_EQ(r["passengers"]["alighted"], LevelTable::RidersLeavingInLevel(run.level));

    // Paid: the completion cash and 500 for each pickup driven over, then ten times the XP on top.
    const int earned = r["run_state"]["current_level_cash"].get<int>();
    const int pickups = level.contains("pickups") ? static_cast<int>(level["pickups"].size()) : 0;
    const int picked = (earned - level["completion_cash"].get<int>()) / 500;
    EXPECT_EQ((earned - level["completion_cash"].get<int>()) % 500, 0);
    EXPECT_GE(picked, 0);
    EXPECT_LE(picked, pickups);
    EXPECT_EQ(r["store"]["Cash"], earned + 10 * xp);
    EXPECT_EQ(r["store"]["XP"], xp);
    // 50 XP a stop; a careful drive loses little to collisions, red lights and missed indicators.
    EXPECT_GE(xp, 40 * objectives);
    // From a fresh store only level 0 is the highest unlocked, so only it advances the career.
    if (run.level == 0) EXPECT_EQ(r["store"]["Level"], 1);
    else EXPECT_FALSE(r["store"].contains("Level") && r["store"]["Level"] != 0);
    EXPECT_GT(r["clock"]["time"].get<double>(), 0.0);
    EXPECT_FALSE(r["fuel"]["empty"].get<bool>());
}

// More timings to try by hand, never in CI: CITYBUS_LEVEL_RUNS="WAIT:SEED:START,..." plays every level
// once more for each entry (extra seconds at the stops, the seed, extra seconds before setting off),
// e.g. CITYBUS_LEVEL_RUNS="3.2:7:1.3,12:99:4" game_tests --gtest_filter='*EveryLevelRun*Try*'.
std::vector<std::array<float, 3>> TimingsToTry() {
    std::vector<std::array<float, 3>> out;
    const char* env = std::getenv("CITYBUS_LEVEL_RUNS");
    std::istringstream list(env ? env : "");
    for (std::string entry; std::getline(list, entry, ',');) {
        std::array<float, 3> t{0.0f, 1.0f, 0.0f};
        std::istringstream fields(entry);
        std::string f;
        for (std::size_t k = 0; k < t.size() && std::getline(fields, f, ':'); ++k) t[k] = std::stof(f);
        out.push_back(t);
    }
    return out;
}

std::vector<LevelRun> AllRuns() {
    std::vector<LevelRun> runs;
    for (int i = 0; i < LevelTable::kCareerLevels; ++i)
        for (const auto& [wait, seed] : {std::pair{0.0f, 1u}, std::pair{7.5f, 424242u}})
            runs.push_back({false, i, wait, seed});
    for (int i = 0; i < LevelTable::kBonusLevels; ++i)
        for (unsigned seed : {1u, 424242u}) runs.push_back({true, i, 0.0f, seed});
    // The longest bus, through the left turn onto a bridge that a wide-swinging front meets the railing in.
    runs.push_back({false, 6, 0.0f, 1u, 0.0f, 2});
    for (const auto& [wait, seed, start] : TimingsToTry()) {
        for (int i = 0; i < LevelTable::kCareerLevels; ++i)
            runs.push_back({false, i, wait, static_cast<unsigned>(seed), start, 0, true});
        for (int i = 0; i < LevelTable::kBonusLevels; ++i)
            runs.push_back({true, i, 0.0f, static_cast<unsigned>(seed), start, 0, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevelRunTest, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
    const LevelRun& r = info.param;
    std::string name = std::string(r.bonus ? "Bonus" : "Career") + std::to_string(r.level);
    if (r.tried) return name + "Try" + std::to_string(info.index);
    if (r.vehicle != 0) return name + "Vehicle" + std::to_string(r.vehicle);
    return name + (r.seed == 1u ? "" : "OtherWaitsAndSeed");
});

}  // namespace
}  // namespace game
