#pragma once
// Shows a full-screen advert each time its screen or panel opens, once the advert SDK is up, and reports it
// as "Ad_Experiment:<screenName>:AdType_Interstitial:Ad_Shown".

#include <string>

#include "platform/core/Component.h"

namespace game {

class ShowAds : public platform::Component {
public:
    // Placement of the full-screen advert.
    int index = 0;
    // The screen's name in the event.
    std::string screenName = "Vehicle_Selection_Screen";

    // The advert and its event; nothing before the SDK reported success.
    void OnEnable() override;
    // The advert alone, without an event.
    void TestingAd();
};

}  // namespace game
