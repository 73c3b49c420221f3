/*
 * Sorts the child blocks into four heading groups once at the start, then switches whole groups on
 * or off for each heading it is given. The groups hold references, so a block added as a child
 * after Start is not switched.
 */
#include "missions/ObstaclesController.h"

#include "missions/DirectionChecker.h"

namespace game {

using platform::GameObject;

namespace {

void SetGroup(const std::vector<platform::Ref<GameObject>>& group, bool active) {
    // Empty references are skipped, so a group may hold them.
    for (const auto& o : group)
        if (o) o->SetActive(active);
}

}  // namespace

void ObstaclesController::Start() {
    for (platform::Transform* c : transform().children()) {
        GameObject* block = c->gameObject();
        const auto* checker = block->GetComponent<DirectionChecker>();
        // A child without a checker joins no group and keeps its own active state.
        if (!checker) continue;
        switch (checker->allowedDirection) {
            case 0:
                objectsDirection_0.emplace_back(block);
                break;
            case 90:
                objectsDirection_90.emplace_back(block);
                break;
            case 180:
                objectsDirection_180.emplace_back(block);
                break;
            case 270:
                objectsDirection_270.emplace_back(block);
                break;
            default:
                break;
        }
    }
}

void ObstaclesController::ActivateObstacles(int direction) {
    // For a heading such as 45 this is false, which makes all four conditions below false.
    const bool known = direction == 0 || direction == 90 || direction == 180 || direction == 270;
    // The group facing against the new heading goes; the other three stay.
    SetGroup(objectsDirection_0, known && direction != 180);
    // Heading 90 switches off the 270 group and leaves 0, 90 and 180 on.
    SetGroup(objectsDirection_90, known && direction != 270);
    SetGroup(objectsDirection_180, known && direction != 0);
    SetGroup(objectsDirection_270, known && direction != 90);
}

}  // namespace game
