#include "level/XPHandling.h"

#include <string>

#include "data/DataStorage.h"
#include "data/Saturating.h"
#include "platform/ui/Text.h"

namespace game {

void XPHandling::Start() {
    DataStorage::ExperiencePoints(0);
    if (xp_text) xp_text->text = "0";
}

void XPHandling::UpdateXP(int value, int condition) {
    // Clamped after adding: a loss beyond the balance is not remembered.
    int points = SaturatingAdd(DataStorage::ExperiencePoints(), SaturatingMul(value, condition));
    if (points < 0) points = 0;
    DataStorage::ExperiencePoints(points);
    if (xp_text) xp_text->text = std::to_string(DataStorage::ExperiencePoints());
}

}  // namespace game
