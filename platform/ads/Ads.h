#pragma once
// The advert SDK as the game reaches it: one process-wide provider (a LocalAdProvider unless another is
// installed) and its two notices. Ads takes part in the frame loop so a provider can run its own clock and
// deliver notices between frames. A fresh launch (ProcessState::ResetAll) puts a new local provider back and
// drops every subscriber.

#include <memory>

#include "platform/ads/AdProvider.h"
#include "platform/ads/LocalAdProvider.h"
#include "platform/core/Event.h"

namespace platform {

class Ads {
public:
    // Raised once when the provider's initialisation succeeded.
    static Event<>& initializationSucceeded();
    // Raised once per rewarded video watched to the end.
    static Event<>& rewardedVideoCompleted();

    static AdProvider& Provider();
    // Replaces the provider (null puts a new local provider back).
    static void SetProvider(std::unique_ptr<AdProvider> provider);
    // The local provider when it is the one in use, else nullptr.
    static LocalAdProvider* Local();
};

}  // namespace platform
