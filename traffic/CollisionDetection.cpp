#include "traffic/CollisionDetection.h"

#include "data/DataStorage.h"
#include "level/MessagePopUp.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

using namespace platform;

namespace game {

namespace {

// The bus's forward speed as it struck: the contact callback comes after the solver has already slowed it,
// so its present speed would let most crashes go free. The relative velocity is taken before the step.
float SpeedAtImpact(const Collision& c, const GameObject& bus) {
    Vector3 ours{};
    if (!c.contacts.empty() && c.contacts.front().thisCollider)
        if (const Rigidbody* rb = c.contacts.front().thisCollider->attachedRigidbody()) ours = rb->velocity();
    const Vector3 busVelocity = c.relativeVelocity + ours;
    return Vector3::Dot(busVelocity, bus.transform().forward());
}

}  // namespace

void CollisionDetection::Start() {
    if (GameObject* events = GameObject::Find("EventHandling"))
        message = events->GetComponent<MessagePopUp>();
}

void CollisionDetection::OnCollisionEnter(Collision& collision) {
    GameObject* bus = collision.gameObject;
    if (!bus || !bus->CompareTag("Player") || DataStorage::bonus_level != -1) return;
    if (!bus->GetComponent<VehicleController>()) return;
    const float v = SpeedAtImpact(collision, *bus);
    if (v > speedRange || v < -speedRange) {
        if (message) message->XPSubtract(3, 50);
    }
}

}  // namespace game
