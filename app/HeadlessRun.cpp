/*
 * Plays the game without a window, from a parsed command line to an exit code. Run calls Prepare,
 * which loads the content and script, registers the scenes, sets the run's choices in
 * DataStorage's static fields and loads the start scene. A ScriptRunner then advances the frames,
 * and the outcome goes to an optional JSON report and a summary line. The choices and scenes have
 * to be in place before the start scene loads.
 */
#include "app/HeadlessRun.h"

#include <memory>
#include <ostream>

#include "app/AdvertSetup.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "platform/os/SystemBrowser.h"
#include "loaders/ContentError.h"
#include "loaders/GameContent.h"
#include "scenes/GameplayScene.h"
#include "services/CrossPromotionSettings.h"
#include "menus/FpsCounter.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuScenes.h"

#ifndef CITYBUS_SOUNDS_DIR
#define CITYBUS_SOUNDS_DIR ""
#endif

namespace game {

// The mode is set first because level and bonus choices count only in mode 0; in another mode both
// are ignored. A bonus wins over a level, and choosing one sets the other to -1: in mode 0, bonus
// 2 with level 5 gives bonus_level 2 and current_level -1. With neither given, the fields keep
// their values.
void HeadlessRun::ApplyRunState(const CommandLine& c) {
    if (c.mode) DataStorage::current_mode = *c.mode;
    if (DataStorage::current_mode != 0) {
        DataStorage::bonus_level = -1;
    } else if (c.bonus) {
        DataStorage::bonus_level = *c.bonus;
        DataStorage::current_level = -1;
    } else if (c.level || c.testLevel) {
        // The test level is checked first, as c.level may be empty then and must not be
        // dereferenced.
        DataStorage::current_level = c.testLevel ? 0 : *c.level;
        DataStorage::bonus_level = -1;
    }
    if (c.vehicle) DataStorage::current_vehicle = *c.vehicle;
}

// Returns false, with the reason on err, if the content, the script or the report path is
// unusable, before a scene is registered. Without a script file the caller's script stays as it
// was passed in.
bool HeadlessRun::Prepare(const CommandLine& c, Script& script, std::ostream& err) {
    std::shared_ptr<GameContent> content;
    try {
        content = std::make_shared<GameContent>(
            GameContent::Load(c.content.empty() ? GameContent::DefaultDirectory() : c.content));
        if (!c.script.empty()) script = Script::Load(c.script);
        CrossPromotionSettings::Load(content->directory).Apply(c.contentHost);
    } catch (const ContentError& e) {
        err << "citybus: " << e.what() << "\n";
        return false;
    } catch (const ScriptError& e) {
        err << "citybus: " << e.what() << "\n";
        return false;
    }
    // Checked up front so that an unwritable report path ends the run here and not after the whole
    // simulation.
    if (std::string why; !c.report.empty() && !RunReport::CanWrite(c.report, why)) {
        err << "citybus: " << why << "\n";
        return false;
    }

    AdvertSetup::Apply(c);
    MenuScenes::Register(content, {CITYBUS_SOUNDS_DIR});
    GameplaySceneOptions options;
    options.testLevel = c.testLevel;
    options.soundsDirectory = CITYBUS_SOUNDS_DIR;
    GameplayScene::Register(content, options);
    ApplyRunState(c);
    // The progress store object the start-up scene makes, so a run that starts in a later scene has the
    // launch defaults (volumes, the first bus) as the menus would have left them.
    if (!DataStorage::instance) {
        platform::GameObject* store = platform::GameObject::Create("DataStorage");
        store->AddComponent<DataStorage>();
        platform::DontDestroyOnLoad(store);
    }
    FpsCounter::Ensure();
    // The music manager the start-up scene makes, so a run that starts in a later scene has its music too.
    MenuKit::EnsureMusicManager();
    platform::SceneManager::LoadSceneImmediate(c.StartScene());
    return true;
}

int HeadlessRun::Run(const CommandLine& c, std::ostream& out, std::ostream& err,
                     std::function<bool()> interrupted) {
    // A run without a window never starts a browser; the log shows what would have opened.
    platform::SystemBrowser::SetOpener([](const std::string& address) {
        platform::Debug::Log("SystemBrowser: headless run, not opening " + address);
        return true;
    });
    Script script;
    // A failed preparation plays no frames and writes no report.
    if (!Prepare(c, script, err)) return 1;

    ScriptRunner::Options ro;
    ro.frameSeconds = kFrameSeconds;
    ro.realTime = !c.maxSpeed;
    ro.limitSeconds = c.seconds.value_or(0.0);
    ro.interrupted = std::move(interrupted);
    ScriptRunner runner(ro);
    nlohmann::json marks = nlohmann::json::object();
    // The handler writes into the local marks object by reference, so it may be called only while
    // Run is active. A name marked twice keeps the later moment.
    runner.SetMarkHandler(
        [&marks](const std::string& name, double seconds) { marks[name] = RunReport::Moment(seconds); });
    bool ok = true;
    if (c.script.empty() && !c.seconds) {
        // Nothing to stop at: run until interrupted.
        while (!runner.stopped()) runner.Frame();
    } else {
        // Also taken for a time limit without a script, when the script is simply empty.
        ok = runner.Run(script);
        if (!ok) err << "citybus: " << runner.error() << "\n";
    }

    int code = ok ? 0 : 1;
    // A failed script still gets its report, with the error added. If writing the report fails,
    // the exit code becomes 1 even after a good run.
    if (!c.report.empty()) {
        nlohmann::json report = RunReport::Collect(runner.simulatedSeconds(), runner.frames());
        if (!marks.empty()) report["marks"] = marks;
        if (!ok) report["error"] = runner.error();
        std::string why;
        if (!RunReport::Write(report, c.report, why)) {
            err << "citybus: " << why << "\n";
            code = 1;
        }
    }
    out << "citybus: ran " << runner.simulatedSeconds() << " simulated seconds (" << runner.frames()
        << " frames)\n";
    return code;
}

}  // namespace game
