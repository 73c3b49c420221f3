#include "services/CPHandling.h"

#include "platform/core/Core.h"
#include "services/CPPlugin.h"

using namespace platform;

namespace game {

void CPHandling::OnEnable() { StartCoroutine(ShowAfterWait()); }

void CPHandling::OnDisable() {
    if (CPPlugin* plugin = CPPlugin::instance.get()) plugin->HideAdButton();
}

Routine CPHandling::ShowAfterWait() {
    co_await WaitSeconds(wait_time);
    CPPlugin* plugin = CPPlugin::instance.get();
    if (!plugin) co_return;
    plugin->ShowAdButton(location.get());
    // Only a button that really shows takes the more-apps button's place; without pictures the screen keeps
    // its own.
    if (moreapp && plugin->showing()) moreapp->SetActive(false);
}

}  // namespace game
