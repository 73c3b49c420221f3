#pragma once
// A marker for the objects of a rewarded-video offer; it has no behaviour.

#include "platform/core/Component.h"

namespace game {

class RewardedVideo : public platform::Component {};

}  // namespace game
