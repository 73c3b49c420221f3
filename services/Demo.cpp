/*
 * Shows the advert button at location on Start, if a CPPlugin instance exists.
 */
#include "services/Demo.h"

#include "platform/core/Core.h"
#include "services/CPPlugin.h"

namespace game {

void Demo::Start() {
    if (CPPlugin* plugin = CPPlugin::instance.get()) plugin->ShowAdButton(location.get());
}

}  // namespace game
