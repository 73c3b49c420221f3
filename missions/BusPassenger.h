#pragma once
// The seated figures inside the bus (children of its "Passenger" child), shown as riders board and hidden as
// they leave. Both go in child order from the first, so the first to board is the first to be hidden.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class BusPassenger : public platform::Component {
public:
    // The next seated figure to show / to hide.
    int active_index = 0;
    int deactive_index = 0;
    // The bus's "Passenger" child; found when the scene starts, only when no bonus level is played.
    platform::Ref<platform::GameObject> bus_passengers;

    // Finds the bus's "Passenger" child (career and free mode only).
    void Start() override;
    // value times: condition true shows the figure at active_index and advances it, false hides the
    // figure at deactive_index and advances it. Indices past the last figure change nothing on the bus.
    void UpdatePassenger(int value, bool condition);
};

}  // namespace game
