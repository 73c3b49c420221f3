/*
 * Places the camera once per LateUpdate according to the mode: on a fixed point, trailing the
 * target with damping, or circling it at angles changed by dragging. The placed_ flag links the
 * steps: it is cleared on enabling, so the first placement snaps, and orbiting takes over the
 * current view only once a placement has been made.
 */
#include "platform/vehicle/FollowCamera.h"

#include <cmath>

namespace platform {

namespace {

// Heading of a direction on the ground plane, degrees; 0 along +Z, 90 along +X.
float Yaw(Vector3 dir) {
    return std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
}

}  // namespace

void FollowCamera::OrbitDrag(Vector2 pixels) {
    if (mode != Orbit) return;
    orbitYaw_ += pixels.x * orbitSensitivity;
    orbitPitch_ = Mathf::Clamp(orbitPitch_ + pixels.y * orbitSensitivity, minVerticalAngle, maxVerticalAngle);
}

void FollowCamera::OrbitZoom(float metres) {
    // Acts in every mode, and the smooth follow uses the same distance.
    distance = Mathf::Clamp(distance + metres, minDistance, maxDistance);
}

void FollowCamera::Snap() {
    Place(true);
}

void FollowCamera::OnEnable() {
    placed_ = false;
}

void FollowCamera::LateUpdate() {
    Place(!placed_);
}

void FollowCamera::Place(bool snap) {
    GameObject* t = target.get();
    if (!t) return;
    Transform& self = transform();
    // Seeds the orbit angles only on entering the mode, so later drags are kept. Without a target
    // lastMode_ stays unchanged, and the switch is noticed once one is set.
    if (mode != lastMode_ && mode == Orbit) BeginOrbit(t->transform());
    lastMode_ = mode;
    switch (mode) {
        case Fixed: {
            GameObject* point = fixedPosition ? fixedPosition.get() : t;
            self.SetPositionAndRotation(point->transform().position(), point->transform().rotation());
            break;
        }
        case SmoothFollow:
            PlaceFollow(t->transform(), snap);
            break;
        case Orbit:
            PlaceOrbit(t->transform());
            break;
        default:
            return;
    }
    placed_ = true;
}

void FollowCamera::PlaceFollow(Transform& t, bool snap) {
    const Vector3 pos = t.position();
    const float wantedYaw = Yaw(t.forward());
    const float wantedHeight = pos.y + height;
    if (snap) {
        followYaw_ = wantedYaw;
        followHeight_ = wantedHeight;
    } else {
        // LerpAngle takes the short way round, so going from 350 to 10 degrees passes through 0.
        followYaw_ = Mathf::LerpAngle(followYaw_, wantedYaw, rotationDamping);
        followHeight_ = Mathf::Lerp(followHeight_, wantedHeight, heightDamping);
    }
    // Only the heading is used, so the target's pitch and roll do not swing the camera; the height
    // is then replaced by its own damped value.
    Vector3 p = pos - Quaternion::Euler(0.0f, followYaw_, 0.0f) * Vector3::forward() * distance;
    p.y = followHeight_;
    Transform& self = transform();
    self.setPosition(p);
    self.LookAt(pos + Vector3::up() * lookAtHeight);
}

void FollowCamera::BeginOrbit(Transform& t) {
    const Vector3 pivot = t.position() + Vector3::up() * lookAtHeight;
    const Vector3 offset = transform().position() - pivot;
    if (placed_ && offset.sqrMagnitude() > 1e-4f) {
        // The camera looks back along the offset, hence the minus sign. An offset of (0, 3, -4)
        // gives yaw 0 and pitch asin(3 / 5), about 37 degrees.
        orbitYaw_ = Yaw(-offset);
        orbitPitch_ = std::asin(Mathf::Clamp(offset.y / offset.magnitude(), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    } else {
        // With no usable camera position, starts behind the target at the slope given by height
        // over distance.
        orbitYaw_ = Yaw(t.forward());
        orbitPitch_ = std::atan2(height, distance) * Mathf::Rad2Deg;
    }
    orbitPitch_ = Mathf::Clamp(orbitPitch_, minVerticalAngle, maxVerticalAngle);
}

void FollowCamera::PlaceOrbit(Transform& t) {
    // Clamped again so that limits changed since the last drag also hold.
    orbitPitch_ = Mathf::Clamp(orbitPitch_, minVerticalAngle, maxVerticalAngle);
    const float range = Mathf::Clamp(distance, minDistance, maxDistance);
    const Vector3 pivot = t.position() + Vector3::up() * lookAtHeight;
    const Quaternion look = Quaternion::Euler(orbitPitch_, orbitYaw_, 0.0f);
    // Position and rotation come from the same look, which keeps the pivot in the centre of the
    // view.
    transform().SetPositionAndRotation(pivot - look * Vector3::forward() * range, look);
}

}  // namespace platform
