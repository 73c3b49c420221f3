/*
 * Puts the shared video purpose back to EarnCash, its initial value.
 */
#include "services/RewardedVideoHandler.h"

namespace game {

void RewardedVideoHandler::ResetStatics() {
    m_RewardedVideoType = RewardedVideoType::EarnCash;
}

}  // namespace game
