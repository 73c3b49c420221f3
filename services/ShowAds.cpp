/*
 * Requests a full-screen advert on enable and then sends a design event; neither entry point does
 * anything until isPluginInitialized is true.
 */
#include "services/ShowAds.h"

#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"

namespace game {

void ShowAds::OnEnable() {
    if (!PluginsInitialization::isPluginInitialized) return;
    AdvertService::ShowInterstitial(index);
    // Sent once the request has returned; no result of it is consulted.
    AnalyticsEvents::DesignEvent("Ad_Experiment:" + screenName + ":AdType_Interstitial:Ad_Shown", 0.0f);
}

void ShowAds::TestingAd() {
    if (PluginsInitialization::isPluginInitialized) AdvertService::ShowInterstitial(index);
}

}  // namespace game
