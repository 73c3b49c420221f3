#include "missions/BusPassenger.h"

#include "data/DataStorage.h"

namespace game {

using platform::GameObject;
using platform::Transform;

void BusPassenger::Start() {
    if (DataStorage::bonus_level != -1) return;
    if (GameObject* bus = GameObject::FindWithTag("Player"))
        if (Transform* seats = bus->transform().Find("Passenger")) bus_passengers = seats->gameObject();
}

void BusPassenger::UpdatePassenger(int value, bool condition) {
    Transform* seats = bus_passengers ? &bus_passengers->transform() : nullptr;
    for (int i = 0; i < value; ++i) {
        int& index = condition ? active_index : deactive_index;
        // More riders than seats is a content fault; the count still advances so the two ends stay paired.
        if (seats)
            if (Transform* figure = seats->GetChild(index)) figure->gameObject()->SetActive(condition);
        ++index;
    }
}

}  // namespace game
