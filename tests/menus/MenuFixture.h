#pragma once
// Menu scenes built from the real content, pressed through the event system as a finger would.

#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/KeyBindings.h"
#include "app/ScriptRunner.h"
#include "loaders/GameContent.h"
#include "platform/ads/Ads.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScenes.h"
#include "services/PluginsInitialization.h"

namespace game {

class MenuTest : public GameTest {
protected:
    static std::shared_ptr<const GameContent> Content() {
        static auto content = std::make_shared<const GameContent>(GameContent::Load(GameContent::DefaultDirectory()));
        return content;
    }
    void SetUp() override {
        GameTest::SetUp();
        MenuScenes::Register(Content());
    }
    // Loads menu scene index and runs its first frame.
    void Open(int index) {
        platform::SceneManager::LoadSceneImmediate(index);
        Frame();
    }
    static void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) platform::Engine::Tick(1.0f / 60.0f);
    }
    static void Seconds(float s) { platform::Engine::RunSeconds(s); }
    static int Scene() { return platform::SceneManager::GetActiveScene().buildIndex; }
    // A finger taps the widget; false when it is hidden, covered or missing.
    static bool Tap(const std::string& name) {
        const bool ok = KeyBindings::TapWidget(name);
        Frame();
        return ok;
    }
    // A key pressed and let go, as the window feeds it (Input and the key bindings), then a frame.
    static void PressKey(KeyBindings& keys, platform::KeyCode key) {
        for (bool down : {true, false}) {
            platform::Input::SetKey(key, down);
            keys.OnKey(key, down);
        }
        Frame();
    }
    static bool Shown(const std::string& name) {
        platform::GameObject* g = ScriptRunner::FindWidget(name);
        return g && g->activeInHierarchy();
    }
    template <class T>
    static T* Widget(const std::string& name) {
        platform::GameObject* g = ScriptRunner::FindWidget(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    // The advert SDK is up, as after an accepted consent in the start-up scene (whose PluginsInitialization
    // would have heard the notice).
    static void AdvertsReady() {
        platform::Ads::initializationSucceeded().Subscribe(&PluginsInitialization::onAdsInitialization);
        platform::Ads::Provider().Initialize(true);
        Frame(2);
    }
    static platform::LocalAdProvider& Adverts() { return *platform::Ads::Local(); }
    static platform::KeyValueStore& Store() { return platform::KeyValueStore::Current(); }
};

}  // namespace game
