#pragma once
// The advert SDK's readiness flags, which live until the app closes. The component sits in the start-up
// scene so that it listens before the SDK can report its initialisation.

#include "platform/core/Component.h"

namespace game {

class PluginsInitialization : public platform::Component {
public:
    // The SDK reported success; every advert request is skipped while false.
    static inline bool isPluginInitialized = false;
    // The reward of the last requested video was granted; completion handlers ignore notices while true.
    static inline bool isRewarded = false;
    // The player answered the consent question.
    static inline bool isConsent = false;

    // Subscribes onAdsInitialization to the SDK's initialisation notice (never removed; once per launch).
    static void RegisterEvents();
    // Marks the SDK ready and logs it. Static: the notice may come after the start-up scene is gone.
    static void onAdsInitialization();

    // RegisterEvents.
    void Start() override;

    // Back to a fresh launch.
    static void ResetStatics();

private:
    static inline bool listening_ = false;
};

}  // namespace game
