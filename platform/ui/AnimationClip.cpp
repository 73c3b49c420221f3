/*
 * Turns keyframe tracks into property values on an object tree. SampleAt resolves each track's
 * path from the root, asks Evaluate for the value at that time and writes it to the one property
 * the track names. It holds no playback state, so the caller owns the clock.
 */
#include "platform/ui/AnimationClip.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Vector3 AnimationTrack::Evaluate(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& b = keys[i];
        // Skips to the first key at or after t. Of two keys sharing a time, the earlier gives the
        // value at that instant and the later starts the next stretch, which makes a jump.
        if (t > b.time) continue;
        const Keyframe& a = keys[i - 1];
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        // Keys 0 at 0 s and 10 at 2 s give f = 0.25 and the value 2.5 at t = 0.5.
        return a.value + (b.value - a.value) * f;
    }
    return keys.back().value;
}

void AnimationClip::SampleAt(GameObject& root, float t) const {
    for (const AnimationTrack& track : tracks) {
        Transform* target = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
        // A track without keys must not reach the switch, or Evaluate's default value would
        // overwrite the property.
        if (!target || track.keys.empty()) continue;
        GameObject* g = target->gameObject();
        const Vector3 v = track.Evaluate(t);
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                target->setLocalPosition(v);
                break;
            case AnimatedProperty::LocalRotation:
                target->setLocalEulerAngles(v);
                break;
            case AnimatedProperty::LocalScale:
                target->setLocalScale(v);
                break;
            case AnimatedProperty::AnchoredPosition:
                if (auto* rt = g->GetComponent<RectTransform>()) rt->anchoredPosition = {v.x, v.y};
                break;
            case AnimatedProperty::Alpha:
                for (Graphic* gr : g->GetComponents<Graphic>()) gr->SetAlpha(v.x);
                break;
            case AnimatedProperty::Active:
                g->SetActive(v.x >= 0.5f);
                break;
        }
    }
}

}  // namespace platform
