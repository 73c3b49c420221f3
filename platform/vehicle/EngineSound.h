#pragma once
// The engine's running sound: one looping source whose pitch and volume rise from idle to maximum with the
// engine's revolutions (VehicleController::engineRevs, 0..1). Two sets of figures, for a camera inside or
// outside the vehicle, are chosen with Select. Switching the component off (setEnabled(false)) silences the
// loop; switching it on starts it again.
//
// The loop plays on `source`; when the scene leaves it unset, the first audio source under the vehicle's
// child "Audio" is used, so switching that object off silences the engine too.

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

namespace platform {

class VehicleController;

class EngineSound : public Component {
public:
    AudioClipPtr insideClip;
    AudioClipPtr outsideClip;
    // Loop volume 0..1 and pitch (1 = as recorded) at idle and at maximum revolutions.
    float idleVolume = 0.4f;
    float maxVolume = 0.6f;
    float idlePitch = 0.25f;
    float maxPitch = 1.5f;
    // Fraction of the gap to the engine's revolutions the sound closes per second (1/s).
    float response = 6.0f;
    Ref<AudioSource> source;

    // Inside: insideClip, idle volume 0.8, maximum volume 1, idle pitch 0.75, maximum pitch 2.5.
    void SelectInside() { Select(true); }
    // Outside: outsideClip, idle volume 0.4, maximum volume 0.6, idle pitch 0.25, maximum pitch 1.5.
    void SelectOutside() { Select(false); }
    void Select(bool inside);
    bool isInside() const { return inside_; }
    // The revolutions the sound follows now, 0..1.
    float revs() const { return revs_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnAfterClone(const CloneMap& map) override;

private:
    AudioSource* Source();
    const AudioClipPtr& Clip() const { return inside_ ? insideClip : outsideClip; }
    void Apply();

    Ref<VehicleController> vehicle_;
    bool inside_ = false;
    float revs_ = 0.0f;
};

}  // namespace platform
