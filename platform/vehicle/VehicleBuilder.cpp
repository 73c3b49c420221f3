/*
 * Turns a design into a scene object: the design sizes the collider and fills in the controller,
 * whose wheel list then decides which wheel children are made.
 */
#include "platform/vehicle/VehicleBuilder.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/EngineSound.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"

namespace platform {

GameObject* VehicleBuilder::Build(const VehicleDesign& spec, Vector3 position, Quaternion rotation,
                                  Transform* parent) {
    ActivationHold hold;
    GameObject* root = GameObject::Create(spec.name, parent);
    root->transform().SetPositionAndRotation(position, rotation);

    auto* box = root->AddComponent<BoxCollider>();
    box->setSize({spec.width, spec.height, spec.length});
    box->setCenter({0.0f, spec.bodyCenterHeight(), 0.0f});
    root->AddComponent<Rigidbody>();
    auto* vc = root->AddComponent<VehicleController>();
    // Has to come before the loop, since a new controller starts with an empty wheel list and
    // would get no wheel children.
    spec.ApplyTo(*vc);
    for (int i = 0; i < vc->wheelCount(); ++i) {
        GameObject* wheel = GameObject::Create("Wheel " + std::to_string(i), &root->transform());
        // Starting place only, with the spring fully extended; PlaceVisuals overwrites it after a
        // physics step.
        wheel->transform().setLocalPosition(vc->wheels[static_cast<std::size_t>(i)].position);
        // Without this link PlaceVisuals skips the wheel.
        vc->wheels[static_cast<std::size_t>(i)].visual = wheel;
    }
    root->AddComponent<VehicleInput>();
    root->AddComponent<EngineSound>();
    return root;
}

}  // namespace platform
