#include "services/PluginsInitialization.h"

#include "platform/core/Debug.h"
#include "services/AdvertService.h"

namespace game {

void PluginsInitialization::Start() {
    RegisterEvents();
}

void PluginsInitialization::RegisterEvents() {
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
}

}  // namespace game
