/*
 * Timers and choices here end in a scene load. SplashScreen and LoadingScene go to the next build
 * index, while LoadScene and UserConsent go to scene 1. UserConsent keeps the answer under two
 * keys: UserConsent becomes 1 on Ok, and NoAdsAllow becomes 1 on No. Both answers start
 * AdvertService and then go through Close.
 */
#include "menus/StartupScreens.h"

#include "platform/core/Core.h"
#include "platform/os/SystemBrowser.h"
#include "platform/settings/KeyValueStore.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"

using namespace platform;

namespace game {

// The range test runs on the signed value before the cast to size_t, so -1 and 5 both give an
// empty string.
std::string PrivacyPolicyAddresses::For(StudioPrivacyPolicy policy) {
    const auto i = static_cast<std::int32_t>(policy);
    return i >= 0 && i < static_cast<std::int32_t>(table.size()) ? table[static_cast<std::size_t>(i)] : "";
}

void SplashScreen::Awake() { AnalyticsEvents::Initialize(); }

void SplashScreen::EnableLoading() {
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject()->SetActive(true);
    StartCoroutine(LoadAfterWait());
}

Routine SplashScreen::LoadAfterWait() {
    co_await WaitSeconds(5.0f);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1);
}

// With no earlier Ok the panel stays open and waits for a button. Otherwise it closes at once and
// adverts start with the stored choice: NoAdsAllow 1 passes false, other values pass true.
void UserConsent::OnEnable() {
    if (KeyValueStore::Current().GetInt("UserConsent") == 0) return;
    Close();
    AdvertService::Initialize(KeyValueStore::Current().GetInt("NoAdsAllow") != 1);
}

void UserConsent::Ok() {
    PluginsInitialization::isConsent = true;
    AdvertService::Initialize(true);
    Close();
    KeyValueStore::Current().SetInt("UserConsent", 1);
    // Clears a 1 left by an earlier No, which would make OnEnable pass false.
    KeyValueStore::Current().SetInt("NoAdsAllow", 0);
}

void UserConsent::No() {
    PluginsInitialization::isConsent = true;
    AdvertService::Initialize(false);
    Close();
    KeyValueStore::Current().SetInt("NoAdsAllow", 1);
}

void UserConsent::PrivacyPolicy() { OpenLinks(Policy); }

void UserConsent::OpenLinks(StudioPrivacyPolicy _policy) { SystemBrowser::Open(PrivacyPolicyAddresses::For(_policy)); }

void UserConsent::LoadMainScene() { SceneManager::LoadScene(1); }

// The panel hides and the main menu follows LoadingWaitTime later (an invoke outlives the hidden panel).
void UserConsent::Close() {
    gameObject()->SetActive(false);
    if (loadingIndicator) loadingIndicator->SetActive(true);
    Invoke(&UserConsent::LoadMainScene, LoadingWaitTime);
}

void LoadScene::LoadNextScene() { StartCoroutine(LoadAfterWait()); }

Routine LoadScene::LoadAfterWait() {
    co_await WaitSeconds(5.0f);
    SceneManager::LoadScene(1);
}

void LoadingScene::Start() { StartCoroutine(LoadInBackground()); }

Routine LoadingScene::LoadInBackground() {
    auto load = SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex + 1);
    // The predicate holds a plain pointer (load keeps the operation alive): GCC 12 destroys a temporary in a
    // co_await expression twice, which would release a captured shared pointer once too often.
    AsyncOperation* op = load.get();
    co_await WaitUntil([op] { return op->isDone; });
}

}  // namespace game
