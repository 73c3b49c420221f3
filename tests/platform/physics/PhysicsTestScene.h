#pragma once
// A tiny scene kit for the physics tests: a ground, boxes of each kind, and a component that writes down
// every contact callback its object receives.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

// Records callbacks as "enter:Other", "exit:Other" and "hit:Other" (Other = the other collider's object).
class ContactLog : public platform::Component {
public:
    std::vector<std::string> events;
    std::vector<platform::Collision> hits;
    std::vector<int> eventSteps;  // physics step count at each event

    int Count(std::string_view event) const;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
    void OnCollisionEnter(platform::Collision& collision) override;

private:
    void Add(std::string e);
};

enum class Kind { Static, Trigger, Kinematic, KinematicTrigger, Dynamic };

// A box named name centred at position with a BoxCollider of size (metres), a ContactLog, and a Rigidbody
// for the kinematic and dynamic kinds.
platform::GameObject* MakeBox(const std::string& name, platform::Vector3 position, platform::Vector3 size,
                              Kind kind, int layer = 0);
// A static 200 m square slab named "Ground" whose top is at y = 0.
platform::GameObject* MakeGround(int layer = 0);
ContactLog& LogOf(platform::GameObject* g);
// Runs n frames of one physics step each.
void Step(int n = 1);

}  // namespace physics_test
