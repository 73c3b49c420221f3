#pragma once
// The fuel gauge, on the gauge's image widget in the HUD: a career level's fuel is the distance it lasts,
// drained by the bus's odometer. Below a quarter the get-more-fuel button shows; past empty the fuel-empty
// offer opens once and the gauge freezes until ResetFuel.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class DistanceCalculation;
class GameManager;

class FuelHandling : public platform::Component {
public:
    // The odometer of the bus (tag "Player"); metres.
    platform::Ref<DistanceCalculation> distance;
    // Fuel of each career level as the distance it lasts, kilometres, by current_level.
    std::vector<float> total_distance;
    // Fuel left as distance, kilometres.
    float remainingDistance = 0.0f;
    // Set once the fuel ran out: the gauge stops updating.
    bool check = false;
    platform::Ref<GameManager> manager;

    // Finds the odometer and the controller, then ResetFuel.
    void Start() override;
    // The fuel step, while check is clear.
    void Update() override;

    // Gauge running again and the get-more-fuel button hidden (the caller resets the odometer first).
    void ResetFuel();
};

}  // namespace game
