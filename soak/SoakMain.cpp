// Random play for a long stretch of simulated time, checking after every frame that the game stays sane:
// XP and cash never negative, exactly one live bus in the gameplay scene, never the failed and the complete
// panel at once, a result panel only after the level has ended. Taps random buttons that are on screen,
// holds random touch controls, presses random keys, tilts, restarts and changes levels; menu scenes are
// walked by the same random taps. Every frame also writes a counter to the store (with --ack, each value
// written is appended to that file once the write has returned), so a kill at any moment can be checked
// afterwards with --check.
//
//   citybus_soak --seconds S [--seed N] [--settings FILE] [--ack FILE] [--content DIR] [--quiet]
//   citybus_soak --check FILE --ack FILE
// Exit 0 when all held, 1 on the first broken rule (named on stderr), 2 for bad flags.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "data/DataStorage.h"
#include "data/ProcessReset.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/core/Debug.h"
#include "platform/input/KeyCode.h"
#include "platform/os/Application.h"
#include "platform/os/SystemBrowser.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"

namespace {

using game::DataStorage;
using game::Script;
using platform::GameObject;

constexpr const char* kCounterKey = "SoakWrites";
constexpr int kGameplayScene = 6;

volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

struct Options {
    double seconds = 600.0;
    unsigned seed = 1;
    std::string settings;
    std::string ack;
    std::string content;
    std::string check;
    bool quiet = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "citybus_soak: " << why << "\n"
              << "usage: citybus_soak --seconds S [--seed N] [--settings FILE] [--ack FILE] [--content DIR] "
                 "[--quiet]\n       citybus_soak --check FILE --ack FILE\n";
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(flag + " needs a value");
            return argv[++i];
        };
        if (flag == "--seconds") {
            o.seconds = std::strtod(value().c_str(), nullptr);
            if (!(o.seconds > 0.0 && o.seconds <= 1e7)) Usage("--seconds needs a number above 0");
        } else if (flag == "--seed") {
            o.seed = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (flag == "--settings") {
            o.settings = value();
        } else if (flag == "--ack") {
            o.ack = value();
        } else if (flag == "--content") {
            o.content = value();
        } else if (flag == "--check") {
            o.check = value();
        } else if (flag == "--quiet") {
            o.quiet = true;
        } else {
            Usage("unknown flag " + flag);
        }
    }
    return o;
}

// The last counter value the killed run acknowledged (0 when none).
long long LastAck(const std::string& file) {
    std::ifstream in(file);
    long long last = 0;
    for (long long n; in >> n;) last = n;
    return last;
}

// After a kill: the store opens as it is (nothing moved aside, nothing refused) and holds every value the
// run acknowledged.
int Check(const Options& o) {
    platform::Debug::SetEcho(false);
    auto store = platform::KeyValueStore::OpenFile(o.check);
    const long long acked = LastAck(o.ack);
    const long long stored = store->GetInt(kCounterKey);
    std::string fault;
    if (!store->LastMessage().empty()) fault = "the store did not open cleanly: " + store->LastMessage();
    else if (!store->IsPersistent()) fault = "the store is not persistent";
    else if (stored < acked) fault = "lost writes: acknowledged " + std::to_string(acked) + ", stored " + std::to_string(stored);
    else if (stored > acked + 1) fault = "stored " + std::to_string(stored) + ", more than one past the last acknowledged " + std::to_string(acked);
    else if (store->GetInt("Cash") < 0 || store->GetInt("XP") < 0) fault = "negative Cash or XP in the store";
    if (!fault.empty()) {
        std::cerr << "citybus_soak: " << o.check << ": " << fault << "\n";
        return 1;
    }
    std::cout << "citybus_soak: " << o.check << ": intact, " << stored << " writes (" << acked << " acknowledged)\n";
    return 0;
}

class Soak {
public:
    explicit Soak(const Options& o) : o_(o), random_(o.seed) {}

    int Run() {
        if (!Launch(true)) return 1;
        // The counter goes on from what the store holds, so the runs of a kill trial share one count.
        writes_ = platform::KeyValueStore::Current().GetInt(kCounterKey);
        if (!o_.ack.empty()) {
            ack_ = ::open(o_.ack.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
            if (ack_ < 0) Usage("cannot write " + o_.ack);
            Acknowledge();
        }
        game::ScriptRunner::Options ro;
        ro.frameSeconds = game::HeadlessRun::kFrameSeconds;
        ro.interrupted = [] { return interrupted != 0; };
        game::ScriptRunner runner(ro);
        runner_ = &runner;
        double nextRestart = RestartDelay();
        while (runner.simulatedSeconds() < o_.seconds && interrupted == 0) {
            // The player quit (the exit confirmation), or now and then closes the game: it starts again, at
            // its start-up scene, as a player would launch it again.
            if (platform::Application::quitRequested() || runner.simulatedSeconds() >= nextRestart) {
                if (platform::Application::quitRequested() || Chance(0.25)) {
                    if (!Relaunch()) return 1;
                } else {
                    Restart();
                }
                nextRestart = runner.simulatedSeconds() + RestartDelay();
            }
            Act();
            runner.Frame();
            ++frames_;
            if (!Invariants()) return 1;
            Write();
        }
        const double hours = runner.simulatedSeconds() / 3600.0;
        std::cout << "citybus_soak: " << runner.simulatedSeconds() << " simulated seconds (" << hours
                  << " h), " << frames_ << " frames, " << launches_ << " launches, " << restarts_
                  << " restarts and level changes, " << actions_
                  << " actions (" << refused_ << " refused), " << writes_ << " counted writes, 0 invariant breaks\n";
        return 0;
    }

private:
    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
    double RestartDelay() { return Uniform(20.0, 240.0); }

    // What the program does at start: the content, the scenes, the start scene (the test level at the
    // first launch, the start-up scene after that, from where random taps walk the menus).
    bool Launch(bool first) {
        game::CommandLine line;
        line.headless = true;
        line.maxSpeed = true;
        line.content = o_.content;
        line.testLevel = first;
        game::Script none;
        ++launches_;
        return game::HeadlessRun::Prepare(line, none, std::cerr);
    }

    // Quit and launch again: the store is closed (which saves) and opened again, every engine and game
    // state starts afresh.
    bool Relaunch() {
        ReleaseAll();
        platform::KeyValueStore::UseInstance(nullptr);
        game::ResetProcessState();
        platform::SystemBrowser::SetOpener([](const std::string&) { return true; });
        platform::KeyValueStore::Open(o_.settings);
        // Half the launches go straight to a level, as a run with --level does; the rest walk the menus.
        return Launch(Chance(0.5));
    }

    // A new level of a random kind, as the menus would start it.
    void Restart() {
        ReleaseAll();
        game::CommandLine c;
        const int kind = Pick(4);
        if (kind == 0) c.mode = 1;
        else if (kind == 1) c.bonus = Pick(3);
        else if (kind == 2) c.level = Pick(10);
        else c.testLevel = true;
        c.vehicle = c.bonus ? 6 : Pick(6);
        c.mode = c.mode.value_or(0);
        game::HeadlessRun::ApplyRunState(c);
        platform::SceneManager::LoadScene(kGameplayScene);
        ++restarts_;
    }

    void Apply(const Script::Action& a) {
        ++actions_;
        try {
            runner_->Apply(a, "soak");
        } catch (const game::ScriptError&) {
            // A widget covered by another or gone between the pick and the tap: the player missed.
            ++refused_;
        }
    }

    std::vector<std::string> Names(bool triggers) {
        std::vector<std::string> names;
        if (triggers) {
            for (auto* t : platform::FindObjectsOfType<platform::EventTrigger>())
                if (t->isActiveAndEnabled()) names.push_back(t->gameObject()->name());
        } else {
            for (auto* b : platform::FindObjectsOfType<platform::Button>())
                if (b->IsInteractable()) names.push_back(b->gameObject()->name());
        }
        return names;
    }

    void ReleaseAll() {
        for (const std::string& name : held_) {
            Script::Action a;
            a.kind = Script::Kind::Release;
            a.name = name;
            Apply(a);
        }
        held_.clear();
        for (platform::KeyCode key : keys_) Key(key, false);
        keys_.clear();
    }

    void Key(platform::KeyCode key, bool down) {
        Script::Action a;
        a.kind = Script::Kind::Key;
        a.key = key;
        a.name = std::string(platform::KeyCodeName(key));
        a.down = down;
        Apply(a);
    }

    void Act() {
        // Most frames nothing new happens: a player's hands are slower than frames.
        if (!Chance(0.08)) return;
        const int what = Pick(10);
        if (what < 3) {
            const std::vector<std::string> buttons = Names(false);
            if (buttons.empty()) return;
            Script::Action a;
            a.kind = Script::Kind::Tap;
            a.name = buttons[static_cast<std::size_t>(Pick(static_cast<int>(buttons.size())))];
            Apply(a);
        } else if (what < 6) {
            if (!held_.empty() && Chance(0.5)) {
                Script::Action a;
                a.kind = Script::Kind::Release;
                a.name = held_.back();
                held_.pop_back();
                Apply(a);
                return;
            }
            const std::vector<std::string> controls = Names(true);
            if (controls.empty() || held_.size() >= 3) return;
            Script::Action a;
            a.kind = Script::Kind::Press;
            a.name = controls[static_cast<std::size_t>(Pick(static_cast<int>(controls.size())))];
            held_.push_back(a.name);
            Apply(a);
        } else if (what < 9) {
            if (!keys_.empty() && Chance(0.5)) {
                Key(keys_.back(), false);
                keys_.pop_back();
                return;
            }
            const auto key = static_cast<platform::KeyCode>(1 + Pick(static_cast<int>(platform::KeyCode::Count) - 1));
            // Function keys are the front-end's (full screen, screenshots); the headless game has none.
            if (key >= platform::KeyCode::F1) return;
            keys_.push_back(key);
            Key(key, true);
        } else {
            Script::Action a;
            a.kind = Script::Kind::Tilt;
            a.value = {static_cast<float>(Uniform(-1, 1)), static_cast<float>(Uniform(-1, 1)), -1.0f};
            Apply(a);
        }
    }

    bool Broken(const std::string& what) {
        std::cerr << "citybus_soak: invariant broken at " << runner_->simulatedSeconds() << " s (frame " << frames_
                  << ", seed " << o_.seed << ", scene " << platform::SceneManager::GetActiveScene().buildIndex
                  << "): " << what << "\n";
        return false;
    }

    bool Invariants() {
        if (DataStorage::ExperiencePoints() < 0) return Broken("XP below 0: " + std::to_string(DataStorage::ExperiencePoints()));
        if (DataStorage::Cash() < 0) return Broken("cash below 0: " + std::to_string(DataStorage::Cash()));
        if (platform::SceneManager::GetActiveScene().buildIndex != kGameplayScene) return true;
        int buses = 0;
        for (GameObject* bus : GameObject::FindGameObjectsWithTag("Player"))
            if (bus->activeInHierarchy()) ++buses;
        if (buses != 1) return Broken(std::to_string(buses) + " live buses");
        GameObject* handling = GameObject::Find("EventHandling");
        auto* gm = handling ? handling->GetComponent<game::GameManager>() : nullptr;
        if (!gm || !gm->dialogues) return true;
        const auto shown = [&](int panel) {
            platform::Transform* child =
                panel < gm->dialogues->transform().childCount() ? gm->dialogues->transform().GetChild(panel) : nullptr;
            return child && child->gameObject()->activeSelf();
        };
        if (shown(2) && shown(3)) return Broken("the failed and the complete panel shown together");
        if ((shown(2) || shown(3) || shown(4)) && !gm->LevelEnded())
            return Broken("a result panel is shown but the level has not ended");
        return true;
    }

    void Write() {
        ++writes_;
        platform::KeyValueStore::Current().SetInt(kCounterKey, static_cast<int32_t>(writes_));
        if (platform::KeyValueStore::Current().PendingWrites() == 0) Acknowledge();
        // Now and then a save, as a scene change or a level end makes, so kills also land inside one.
        if (writes_ % 97 == 0) DataStorage::Save();
    }

    // The store has the counter's value: say so where the trial can see it after a kill.
    void Acknowledge() {
        if (ack_ < 0) return;
        const std::string line = std::to_string(writes_) + "\n";
        if (::write(ack_, line.data(), line.size()) < 0) Usage("cannot write " + o_.ack);
    }

    Options o_;
    std::mt19937 random_;
    game::ScriptRunner* runner_ = nullptr;
    std::vector<std::string> held_;
    std::vector<platform::KeyCode> keys_;
    int ack_ = -1;
    long long frames_ = 0, launches_ = 0, restarts_ = 0, actions_ = 0, refused_ = 0, writes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    if (!o.check.empty()) {
        if (o.ack.empty()) Usage("--check needs --ack FILE");
        return Check(o);
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    game::ResetProcessState();
    platform::SystemBrowser::SetOpener([](const std::string&) { return true; });
    Options run = o;
    if (run.settings.empty()) run.settings = "/tmp/citybus-soak-" + std::to_string(getpid()) + ".db";
    auto& store = platform::KeyValueStore::Open(run.settings);
    if (!store.LastMessage().empty()) std::cerr << "citybus_soak: " << store.LastMessage() << "\n";
    platform::Debug::SetEcho(!o.quiet);
    int code = Soak(run).Run();
    platform::KeyValueStore::UseInstance(nullptr);
    return code;
}
