#pragma once
// The level's experience points: kept in the store ("XP") and on the HUD counter, never below 0.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Text;
}

namespace game {

class XPHandling : public platform::Component {
public:
    // The HUD XP counter.
    platform::Ref<platform::Text> xp_text;

    // XP counts per level: stores 0 and shows it.
    void Start() override;
    // "XP" += value x condition (+1 add, -1 subtract), clamped at 0 after adding; shows the stored value.
    void UpdateXP(int value, int condition);
};

}  // namespace game
