#pragma once
// A named, keyframed animation of an object and its children: the engine button's blink, a door leaf
// opening, a pop-up fading out. Each track drives one property of one object, found by its path below the
// animated object ("" is the object itself, "Leaf/Hinge" a grandchild), through keys in time order.
// Values between keys are interpolated linearly (the active flag steps: on when the value is 0.5 or more);
// before the first key the first key's value holds, after the last the last key's.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

enum class WrapMode {
    Default,  // on an Animation: use each clip's own mode
    Once,     // stop at the end, leaving the last frame applied
    Loop      // start over at the end
};

enum class AnimatedProperty {
    LocalPosition,     // Vector3
    LocalRotation,     // local Euler angles in degrees, Vector3
    LocalScale,        // Vector3
    AnchoredPosition,  // the RectTransform's, value x and y
    Alpha,             // alpha of every Graphic on the object, value x
    Active             // the object's active flag, value x
};

struct Keyframe {
    float time = 0.0f;  // seconds from the clip's start
    Vector3 value;
    Keyframe() = default;
    Keyframe(float t, Vector3 v) : time(t), value(v) {}
    Keyframe(float t, float v) : time(t), value(v, 0.0f, 0.0f) {}
};

struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<Keyframe> keys;
    // The value at time t (seconds).
    Vector3 Evaluate(float t) const;
};

class AnimationClip {
public:
    std::string name;
    // Seconds.
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;

    // Applies every track at time t (seconds, 0..length) to root and its children; tracks whose object is
    // missing are skipped.
    void SampleAt(GameObject& root, float t) const;
};

}  // namespace platform
