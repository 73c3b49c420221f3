#include "app/AdvertSetup.h"

#include "app/AdOverlay.h"
#include "platform/ads/Ads.h"
#include "platform/settings/KeyValueStore.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"

namespace game {

void AdvertSetup::Apply(const CommandLine& c) {
    AnalyticsEvents::UseDataFolder();
    platform::LocalAdProvider* ads = platform::Ads::Local();
    if (!ads) return;
    const bool real = c.adTimesReal.value_or(!c.headless);
    ads->initSeconds = real ? kInitSeconds : 0.0f;
    ads->loadSeconds = real ? kLoadSeconds : 0.0f;
    ads->closeDelaySeconds = real ? kCloseDelaySeconds : 0.0f;
    ads->videoSeconds = static_cast<float>(c.adVideoSeconds.value_or(real ? kVideoSeconds : 0.0));
    ads->videosEndByThemselves = true;
    AdOverlay::Create();

    if (c.adsReady) {
        // As the start-up scene does after an earlier answer: consent unless the player said "No". The notice
        // is delivered before the first frame, so the first scene finds the SDK up.
        PluginsInitialization::RegisterEvents();
        const float wait = ads->initSeconds;
        ads->initSeconds = 0.0f;
        AdvertService::Initialize(platform::KeyValueStore::Current().GetInt("NoAdsAllow") != 1);
        ads->DeliverNotices();
        ads->initSeconds = wait;
    }
}

}  // namespace game
