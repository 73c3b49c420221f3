/*
 * Finds the running scene's street plan; the raw pointer returned is borrowed from the component's
 * shared_ptr.
 */
#include "city/CityPlan.h"

#include "platform/core/GameObject.h"

namespace game {

const StreetPlan* CityPlan::Current() {
    platform::GameObject* city = platform::GameObject::Find("City");
    const CityPlan* p = city ? city->GetComponent<CityPlan>() : nullptr;
    return p ? p->plan.get() : nullptr;
}

}  // namespace game
