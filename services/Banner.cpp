/*
 * Shows or hides the banner each time its object is enabled, and sends a design event only when it
 * made one of those requests.
 */
#include "services/Banner.h"

#include "data/DataStorage.h"
#include "services/AdvertService.h"
#include "services/AnalyticsEvents.h"
#include "services/PluginsInitialization.h"

namespace game {

namespace {

// The banner's slot.
constexpr int kBannerPlacement = 0;

}  // namespace

void Banner::OnEnable() {
    // An enable that comes before the plugin is up is dropped; nothing here repeats it later.
    if (!PluginsInitialization::isPluginInitialized) return;
    if (isBanner) {
        AdvertService::ShowBanner(kBannerPlacement);
        AnalyticsEvents::DesignEvent("Ad_Experiment:Main_Menu_Screen:AdType_Interstitial:Ad_Shown", 0.0f);
    } else if (DataStorage::current_mode == 0) {
        AdvertService::HideBanner();
        AnalyticsEvents::DesignEvent("Ad_Experiment:Loading_Screen:AdType_Interstitial:Ad_Shown", 0.0f);
    }
}

}  // namespace game
