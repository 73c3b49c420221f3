#pragma once
// On the city's root object "City": the street plan the city was built from, for whatever reads the
// streets of the running scene (the driving aid of scripted runs).

#include <memory>

#include "platform/core/Component.h"
#include "city/StreetPlan.h"

namespace game {

class CityPlan : public platform::Component {
public:
    // Set by the city builder.
    std::shared_ptr<const StreetPlan> plan;

    // The plan of the city in the scene, or nullptr when there is none.
    static const StreetPlan* Current();
};

}  // namespace game
