#include "services/PluginsInitialization.h"

#include "platform/core/Debug.h"
#include "services/AdvertService.h"

namespace game {

void PluginsInitialization::Start() {
    RegisterEvents();
}

void PluginsInitialization::RegisterEvents() {
    // Once per launch: a second start-up scene (or a run that starts the SDK itself) must not log twice.
    if (listening_) return;
    listening_ = true;
    AdvertService::InitializationSucceeded().Subscribe(&PluginsInitialization::onAdsInitialization);
}

void PluginsInitialization::onAdsInitialization() {
    isPluginInitialized = true;
    platform::Debug::Log("Plugins Initialized Successfully.....!!!");
}

void PluginsInitialization::ResetStatics() {
    isPluginInitialized = false;
    isRewarded = false;
    isConsent = false;
    listening_ = false;
}

}  // namespace game
