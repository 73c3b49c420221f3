#pragma once
// The main menu's daily-reward panel: the seven days of the calendar with their sums, the ones claimed this
// week marked, today's highlighted, and the claim button, which pays today's sum into the cash once a day.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/rewards/DailyRewards.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace game {

class DailyRewardPanel : public platform::Component {
public:
    platform::DailyRewards calendar;
    // One tile per day: its picture and its text.
    std::vector<platform::Ref<platform::Image>> dayTiles;
    std::vector<platform::Ref<platform::Text>> dayTexts;
    platform::Ref<platform::Button> claimButton;
    platform::Ref<platform::Text> statusText;
    // The menu's click channels ([1] plays) and the clip heard when the day's sum is paid in.
    std::vector<platform::Ref<platform::AudioSource>> audio_source;
    platform::AudioClipPtr cash_clip;

    void OnEnable() override;
    // The claim button: today's sum into the cash (once per local day).
    void Claim();
    // Shows the calendar as it stands.
    void Refresh();
};

}  // namespace game
