#pragma once
// The bus's turn indicators and hazard lights, and the turn rule. It sits on a child of the bus that has a
// trigger volume, which tracks whether the bus is on a road (a collider on the layer "Road").
//
// The turn rule watches the bus's heading: when it swings from one map direction (0, 90, 180, 270 degrees)
// to a neighbouring one while the bus is on a road, the level's obstacle sets switch to the new direction,
// and if the bus moves at 0.5 m/s or more the turn is judged: +20 XP with the matching indicator on (which
// then switches both indicators off), -10 XP without it. After a judged turn no turn is judged for 5 s.
//
// A lit indicator blinks with a period of 1 s: 0.5 s dark, 0.5 s lit. The outside lamp, the dashboard lamp
// and the light source under the outside lamp blink together.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace platform {
class Collider;
class VehicleController;
}  // namespace platform

namespace game {

class BlinkingEffect;
class DashboardConfig;
class MessagePopUp;
class SoundManager;

class IndicatorHandling : public platform::Component {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // Seconds a lamp stays dark, then lit, in one blink.
    static constexpr float kBlinkHalfPeriod = 0.5f;
    // Seconds after a judged turn during which no turn is judged.
    static constexpr float kJudgementPause = 5.0f;

    // [0] indicator lamp off, [1] on; set in the scene.
    std::vector<MaterialPtr> light_mats;
    // [0] left lamp mesh, [1] right lamp mesh.
    std::vector<platform::Ref<platform::Renderer>> indicator_light =
        std::vector<platform::Ref<platform::Renderer>>(2);
    // The light source under each lamp mesh (its child 0).
    std::vector<platform::Ref<platform::GameObject>> indicatorObjects =
        std::vector<platform::Ref<platform::GameObject>>(2);
    // Index of the left lamp among the children of the bus's "Lights"; the right lamp is the next child.
    int leftIndex = 2;
    // Left indicator, right indicator, hazard lights on.
    bool left_indicator = false;
    bool right_indicator = false;
    bool alert = false;
    // The four map directions, degrees.
    std::vector<int> requiredTurnAngles{0, 90, 180, 270};
    // The map direction the bus was last found in (degrees); set when the scene starts.
    int currentTurnAngle = 0;
    // Width of the heading windows, degrees.
    int turnRange = 20;
    // Below this speed (m/s, either sign) turns are not judged.
    float speedRange = 0.5f;
    // A left / right turn was detected in this frame.
    bool hasTurnedLeft = false;
    bool hasTurnedRight = false;
    // This object's trigger volume is inside a road volume (read by the golden route line).
    bool isOnTheRoad = false;
    // A turn was judged less than 5 s ago.
    bool check = false;
    // Of "EventHandling".
    platform::Ref<BlinkingEffect> blinking;
    platform::Ref<MessagePopUp> message;
    platform::Ref<SoundManager> sound_manager;
    // The vehicle physics component of the object tagged "Player".
    platform::Ref<platform::VehicleController> vehicle_controller;
    // Found under the bus; its leftIndicator and rightIndicator lamps blink with the outside lamps.
    platform::Ref<DashboardConfig> m_dashBoardConfig;

    // Finds its companions, sets up the lamps (normal levels), and the starting direction.
    void Start() override;
    // The turn rule, once per frame while the vehicle physics component exists.
    void Update() override;
    // Road tracking.
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // Toggles the left indicator (hazard lights off first); the right one goes off.
    void LeftIndicator();
    // Toggles the right indicator (hazard lights off first); the left one goes off.
    void RightIndicator();
    // Toggles the hazard lights: both sides blink in step, or both go off.
    void Alert();
    // The reward of a correctly indicated turn: indicators off, sound off, buttons unlit, +20 XP.
    void UpdateInfo();
    // The map direction of the current heading, or currentTurnAngle when the heading lies between windows.
    int GetRequiredAngle();
    // The same for any heading in degrees (0 ... 360), with `current` kept between windows.
    int DirectionOf(float headingDegrees, int current) const;
    // -1 left, 1 right, 0 none, for a change between two of the four directions.
    static int Classify(int from, int to);

    // One blink of the left / right side; each starts the next one while its indicator is on.
    platform::Routine BlinkLightLeft();
    platform::Routine BlinkLightRight();
    // The judgement pause: waits 5 s, then clears check.
    platform::Routine wait();

private:
    // One blink of side 0 (left) or 1 (right).
    platform::Routine BlinkCycle(int side);
    // Lamp mesh, dashboard lamp and light source of one side.
    void ShowSide(int side, bool lit);
    void SetLightSource(int side, bool on);
    bool SideOn(int side) const { return side == 0 ? left_indicator : right_indicator; }
    void ToggleSide(int side);

    // Stopping the cycles of a side ends every cycle started before; each cycle checks it after each wait.
    int blinkEpoch_[2] = {0, 0};
    // The road colliders the volume is inside (one entry per enter), so leaving one of two overlapping road
    // pieces keeps the bus on the road.
    std::vector<platform::Ref<platform::Collider>> roads_;
};

}  // namespace game
