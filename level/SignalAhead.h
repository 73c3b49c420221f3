#pragma once
// Marks on the HUD the signal that governs the bus's lane while it shows red within reach: the stop line
// ahead in the bus's own lane and heading, at most `range` metres in front, tagged "Red". The mark shows
// the distance to the line; it hides on green, behind the line, in other lanes and while the engine is off.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class SignalAhead : public platform::Component {
public:
    // How far ahead a red line is marked, metres.
    float range = 60.0f;
    // The mark (shown or hidden) and its distance text.
    platform::Ref<platform::GameObject> mark;
    platform::Ref<platform::Text> distance;

    // Metres from the bus to the red stop line governing its lane, or a negative number when none is within
    // range.
    float RedLineAhead();
    void Update() override;

private:
    // The stop lines (tagged "Green" or "Red" when first looked for) and the bus, found once: the signal
    // cycle only changes the lines' tags.
    void FindLines();
    std::vector<platform::Ref<platform::GameObject>> lines_;
    platform::Ref<platform::GameObject> bus_;
    bool found_ = false;
};

}  // namespace game
