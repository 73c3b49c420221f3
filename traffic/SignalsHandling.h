#pragma once
// One signal group at a junction. Its children are its poles, in cycle order; each pole has at least six
// children: 0 go lamps, 1 stop lamps, 2 amber lamps (each a group whose children carry the lamp renderers),
// 3 the traffic blocker (a trigger tagged "Traffic" standing in the lane while the pole is red), 4 the rest
// marker where the blocker goes back to, 5 the stop line (a trigger whose tag the cycle sets to "Green" or
// "Red"; its name identifies the line to TrafficRules).
//
// The cycle: the outgoing pole and the incoming one show amber for 1 s, then the incoming pole is green for
// 5 s while every other pole is red, then the next amber second, and so on round the group. A group of n
// poles repeats every 6n s. The first amber second starts with the scene, pole 0 outgoing, pole 1 incoming.
// During an amber second the stop lines keep the tags of the green phase before it.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"

namespace game {

class SignalsHandling : public platform::Component {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // Child indices of a pole.
    static constexpr int kGoLamps = 0;
    static constexpr int kStopLamps = 1;
    static constexpr int kAmberLamps = 2;
    static constexpr int kBlocker = 3;
    static constexpr int kRestMarker = 4;
    static constexpr int kStopLine = 5;
    // Indices into signals_materials.
    static constexpr int kGoLit = 0;
    static constexpr int kGoDark = 1;
    static constexpr int kStopLit = 2;
    static constexpr int kStopDark = 3;
    static constexpr int kAmberLit = 4;
    static constexpr int kAmberDark = 5;
    // Seconds of one green phase and of one amber phase.
    static constexpr float kGreenSeconds = 5.0f;
    static constexpr float kAmberSeconds = 1.0f;
    // Units the green pole's blocker rises every frame (not scaled by frame time).
    static constexpr float kBlockerRise = 20.0f;

    // The group's children in child order; replaced when the component wakes.
    std::vector<platform::Ref<platform::GameObject>> m_poles;
    // Six lamp materials (level data): 0 go lit, 1 go dark, 2 stop lit, 3 stop dark, 4 amber lit, 5 amber
    // dark.
    std::vector<MaterialPtr> signals_materials;
    // The pole that has, or last had, right of way.
    int green_index = 0;
    // True during a green phase: the green pole's blocker is being lifted out of the lane.
    bool check = false;

    // m_poles = the group's children.
    void Awake() override;
    // Starts the first amber phase at once.
    void Start() override;
    // While check: lifts the blocker of pole green_index by 20 units along its own up axis.
    void Update() override;

    // Every renderer on the children of child signalIndex of pole poleIndex gets
    // signals_materials[materialIndex].
    void SetSignalMaterials(int poleIndex, int signalIndex, int materialIndex);
    // The amber second, then the green phase of the next pole, then greenWait(5).
    platform::Routine yellowWait();
    // Waits wait seconds, then starts yellowWait again.
    platform::Routine greenWait(float wait);

private:
    // Child index of pole, or nullptr when the pole or the child is missing.
    platform::GameObject* PoleChild(int pole, int child) const;
};

}  // namespace game
