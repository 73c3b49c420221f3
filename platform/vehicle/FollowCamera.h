#pragma once
// The scene's outside camera. It moves its own object's transform in LateUpdate, after the vehicle has moved,
// in one of three modes:
//   0 fixed          the placement (position and rotation) of fixedPosition if set, else of the target
//   1 smooth follow  behind the target at `distance` and `height`; heading and height close a fixed fraction
//                    of their gap every frame, so the camera swings round after the target turns
//   2 orbit          around the target by pointer drags (OrbitDrag); the elevation stays between
//                    minVerticalAngle and maxVerticalAngle and the range between minDistance and maxDistance
// Switching the component off (setEnabled(false)) leaves the transform where it is, for a cabin camera to
// take over. Distances in metres, angles in degrees.

#include "platform/core/Core.h"

namespace platform {

class FollowCamera : public Component {
public:
    enum Mode { Fixed = 0, SmoothFollow = 1, Orbit = 2 };

    int mode = SmoothFollow;
    // What the camera looks at and follows.
    Ref<GameObject> target;
    // Optional placement for the fixed mode.
    Ref<GameObject> fixedPosition;
    // Follow distance behind the target, and orbit range before the orbit limits; read and written every
    // frame by the game.
    float distance = 11.0f;
    // Height above the target's origin.
    float height = 5.0f;
    // Orbit limits.
    float minVerticalAngle = 2.0f;
    float maxVerticalAngle = 80.0f;
    float minDistance = 7.5f;
    float maxDistance = 15.0f;

    // Smooth follow: fractions of the remaining heading and height gap closed per frame, 0..1.
    float rotationDamping = 0.08f;
    float heightDamping = 0.1f;
    // The point looked at sits this far above the target's origin.
    float lookAtHeight = 1.5f;
    // Orbit: degrees turned per pixel dragged.
    float orbitSensitivity = 0.25f;

    // Aims the camera at a new target (null clears it). Smoothing carries on from the current placement.
    void SetTarget(GameObject* t) { target = t; }
    // Orbit input, fed by the game from pointer drags: +x turns the view right around the target, +y raises
    // it.
    void OrbitDrag(Vector2 pixels);
    // Orbit zoom, metres (positive moves away); the result stays within minDistance..maxDistance.
    void OrbitZoom(float metres);
    // Jumps to the wanted placement at once (after a teleport of the target, or on a scene start).
    void Snap();

    // The current orbit angles, degrees: yaw around the vertical (0 = looking along world +Z), elevation.
    float orbitYaw() const { return orbitYaw_; }
    float orbitPitch() const { return orbitPitch_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Place(bool snap);
    void PlaceFollow(Transform& t, bool snap);
    void PlaceOrbit(Transform& t);
    // Starts the orbit from where the camera stands now, so entering the mode does not jump.
    void BeginOrbit(Transform& t);

    bool placed_ = false;  // a previous placement exists to smooth from
    int lastMode_ = -1;
    float followYaw_ = 0.0f;
    float followHeight_ = 0.0f;
    float orbitYaw_ = 0.0f;
    float orbitPitch_ = 20.0f;
    Vector2 pendingDrag_{};
};

}  // namespace platform
