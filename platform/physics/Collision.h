#pragma once
// Handed to OnCollisionEnter: what this object's collider struck, seen from this side. Valid only during
// the callback; copy what you need.

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ContactPoint.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, or nullptr when static
    GameObject* gameObject = nullptr;  // the object of that body, or the other collider's object when static
    Transform* transform = nullptr;    // gameObject's transform
    // Velocity of the other side relative to this side at the first contact, just before they met (m/s).
    Vector3 relativeVelocity{};
    // Every point Bullet reported for this pair in the step the contact began (at least one).
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace platform
