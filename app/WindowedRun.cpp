#include "app/WindowedRun.h"

#include <memory>
#include <ostream>

#include "app/FrameLoop.h"
#include "app/HeadlessRun.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "data/DataStorage.h"
#include "platform/core/Core.h"
#include "scenes/ContentError.h"
#include "scenes/GameContent.h"
#include "scenes/GameplayScene.h"
#include "scenes/PlaceholderScenes.h"

#ifndef CITYBUS_SOUNDS_DIR
#define CITYBUS_SOUNDS_DIR ""
#endif

namespace game {

int WindowedRun::Run(const CommandLine& c, const FrontEndOptions& window, std::ostream& out,
                     std::ostream& err) {
    std::shared_ptr<GameContent> content;
    Script script;
    try {
        content = std::make_shared<GameContent>(
            GameContent::Load(c.content.empty() ? GameContent::DefaultDirectory() : c.content));
        if (!c.script.empty()) script = Script::Load(c.script);
    } catch (const ContentError& e) {
        err << "citybus: " << e.what() << "\n";
        return 1;
    } catch (const ScriptError& e) {
        err << "citybus: " << e.what() << "\n";
        return 1;
    }

    PlaceholderScenes::Register();
    GameplaySceneOptions options;
    options.testLevel = c.testLevel;
    options.soundsDirectory = CITYBUS_SOUNDS_DIR;
    GameplayScene::Register(content, options);
    HeadlessRun::ApplyRunState(c);
    if (!DataStorage::instance) {
        platform::GameObject* store = platform::GameObject::Create("DataStorage");
        store->AddComponent<DataStorage>();
        platform::DontDestroyOnLoad(store);
    }
    platform::SceneManager::LoadSceneImmediate(c.StartScene());

    FrameLoop::Settings s;
    s.window = window;
    s.script = c.script.empty() ? nullptr : &script;
    s.limitSeconds = c.seconds.value_or(0.0);
    s.maxSpeed = c.maxSpeed;
    const FrameLoop::Result r = FrameLoop::Run(s);
    if (r.exitCode != 0) err << "citybus: " << r.error << "\n";

    int code = r.exitCode;
    if (!c.report.empty()) {
        nlohmann::json report = RunReport::Collect(r.simulatedSeconds, r.frames);
        if (r.exitCode != 0) report["error"] = r.error;
        std::string why;
        if (!RunReport::Write(report, c.report, why)) {
            err << "citybus: " << why << "\n";
            code = 1;
        }
    }
    out << "citybus: ran " << r.simulatedSeconds << " simulated seconds (" << r.frames << " frames)\n";
    return code;
}

}  // namespace game
