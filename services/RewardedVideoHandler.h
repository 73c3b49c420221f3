#pragma once
// The purpose of the most recently requested rewarded video, shared by every screen that offers one.

#include "services/RewardedVideoType.h"

namespace game {

class RewardedVideoHandler {
public:
    // Written just before a video is requested; read by every completion handler.
    static inline RewardedVideoType m_RewardedVideoType = RewardedVideoType::EarnCash;

    // Back to a fresh launch.
    static void ResetStatics();
};

}  // namespace game
