/*
 * Shows the reward calendar and pays out the day's sum. The calendar holds the state and decides
 * whether a claim is due; the panel only moves the paid sum into the stored cash and redraws.
 * Refresh reads everything from the calendar again, so it can be called at any time.
 */
#include "menus/DailyRewardPanel.h"

#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "menus/MenuSupport.h"
#include "menus/MenuValues.h"
#include "platform/core/Core.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace game {

void DailyRewardPanel::OnEnable() { Refresh(); }

void DailyRewardPanel::Claim() {
    const int paid = calendar.Claim();
    if (paid > 0) {
        // The saturating sum keeps a very large balance from overflowing.
        DataStorage::Cash(SaturatingAdd(MenuValues::Cash(), paid));
        MenuSupport::PlayClick(audio_source, cash_clip);
        Debug::Log("DailyReward: day " + std::to_string(calendar.TodayIndex() + 1) + " paid " + std::to_string(paid));
    }
    // Redrawn even when nothing was paid, so the button and texts match the calendar.
    Refresh();
}

void DailyRewardPanel::Refresh() {
    const int today = calendar.TodayIndex();
    const bool open = calendar.CanClaim();
    for (int d = 0; d < DailyRewards::kDays; ++d) {
        const bool claimed = calendar.Claimed(d);
        const bool isToday = d == today;
        // Days without a tile or text are skipped, so either list may be short or have gaps.
        if (d < static_cast<int>(dayTiles.size()) && dayTiles[static_cast<std::size_t>(d)]) {
            Image* tile = dayTiles[static_cast<std::size_t>(d)].get();
            // Claimed is tested first, so today's tile turns from amber to green once its sum is
            // paid.
            tile->color = claimed    ? Color{0.30f, 0.62f, 0.36f, 1.0f}
                          : isToday ? Color{0.95f, 0.70f, 0.15f, 1.0f}
                                    : Color{0.22f, 0.28f, 0.38f, 1.0f};
        }
        if (d < static_cast<int>(dayTexts.size()) && dayTexts[static_cast<std::size_t>(d)])
            dayTexts[static_cast<std::size_t>(d)]->text =
                "DAY " + std::to_string(d + 1) + "\n$" + std::to_string(calendar.amounts[static_cast<std::size_t>(d)]) +
                (claimed ? "\nCLAIMED" : isToday && open ? "\nTODAY" : "");
    }
    if (claimButton) claimButton->interactable = open;
    // today counts from 0. Once claimed, index 2 announces day 4, and index 6 gives (6 + 1) % 7 +
    // 1 = day 1, the start of the next round.
    if (statusText)
        statusText->text = open ? "CLAIM DAY " + std::to_string(today + 1) + ": $" +
                                      std::to_string(calendar.amounts[static_cast<std::size_t>(today)])
                                : "COME BACK TOMORROW FOR DAY " + std::to_string((today + 1) % DailyRewards::kDays + 1);
}

}  // namespace game
