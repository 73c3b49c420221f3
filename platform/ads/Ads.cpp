/*
 * Holds the process-wide advert provider and its events in one lazily built state. Every access
 * goes through State(), which also hooks the state into the process reset and the engine's frame
 * loop, so the first use of any function here is enough to start the service.
 */
#include "platform/ads/Ads.h"

#include "platform/core/Engine.h"

namespace platform {

namespace {

// Runs the provider's clock with the frames and delivers its notices after each frame.
class AdsService : public EngineService {
public:
    void FrameUpdate(float dt) override { Ads::Provider().Advance(dt); }
    void EndFrame() override { Ads::Provider().DeliverNotices(); }
};

struct AdsState {
    std::unique_ptr<AdProvider> provider = std::make_unique<LocalAdProvider>();
    Event<> initializationSucceeded;
    Event<> rewardedVideoCompleted;
    AdsService service;
    bool serviceAdded = false;
};

// The reset hook is registered once per process, whereas the service is added again after each
// reset, which is why the two have separate flags.
AdsState& State() {
    static AdsState state;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("platform.ads", [] {
            state.provider = std::make_unique<LocalAdProvider>();
            state.initializationSucceeded.Clear();
            state.rewardedVideoCompleted.Clear();
            // The engine's reset drops its services; join the frame loop again on next use.
            state.serviceAdded = false;
        });
    }
    if (!state.serviceAdded) {
        state.serviceAdded = true;
        Engine::AddService(&state.service);
    }
    return state;
}

}  // namespace

Event<>& Ads::initializationSucceeded() {
    return State().initializationSucceeded;
}

Event<>& Ads::rewardedVideoCompleted() {
    return State().rewardedVideoCompleted;
}

AdProvider& Ads::Provider() {
    return *State().provider;
}

void Ads::SetProvider(std::unique_ptr<AdProvider> provider) {
    State().provider = provider ? std::move(provider) : std::make_unique<LocalAdProvider>();
}

// The cast yields nullptr when the installed provider is of another type.
LocalAdProvider* Ads::Local() {
    return dynamic_cast<LocalAdProvider*>(State().provider.get());
}

}  // namespace platform
