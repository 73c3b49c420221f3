/*
 * Moves the minimap marker to a new object by removing the copy made from the last template and
 * handing the object's minimap item the other template.
 */
#include "missions/ParkingTarget.h"

#include "platform/minimap/Minimap.h"

namespace game {

using platform::GameObject;

namespace {

GameObject* TemplateAt(const std::vector<platform::Ref<GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

}  // namespace

void ParkingTarget::SetTarget(GameObject* parking) {
    // On the first call the index is -1 and nothing is removed.
    if (deallocate_index != -1)
        if (GameObject* shown = TemplateAt(target_template, deallocate_index))
            if (GameObject* copy = GameObject::Find(shown->name() + "(Clone)")) platform::Destroy(copy);

    // A null parking just takes the old marker away; the indices below still advance.
    if (parking) {
        auto* item = parking->GetComponent<platform::MinimapItem>();
        if (!item) item = parking->AddComponent<platform::MinimapItem>();
        item->SetMarkerTemplate(TemplateAt(target_template, allocate_index));
    }

    deallocate_index = allocate_index;
    // The indices run (0, -1), (1, 0), (0, 1), then alternate between the last two pairs.
    allocate_index = allocate_index + 1 > 1 ? 0 : allocate_index + 1;
}

}  // namespace game
