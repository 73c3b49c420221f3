#pragma once
// The minimap marker that points at the active stop (or parking spot). Two marker templates alternate, so
// the copy that goes never has the name of the copy that replaces it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game {

class ParkingTarget : public platform::Component {
public:
    // Marker templates (level data); indices 0 and 1 are used.
    std::vector<platform::Ref<platform::GameObject>> target_template;
    // The template to use next.
    int allocate_index = 0;
    // The template whose copy is on the map now; -1 for none.
    int deallocate_index = -1;

    // Removes the marker copy on the map (found by name) and gives parking's minimap item the next template.
    void SetTarget(platform::GameObject* parking);
};

}  // namespace game
