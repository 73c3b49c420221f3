#pragma once
// On "EventHandling": turns the driving screen's pedals, lever and buttons into the driving inputs of the
// player's bus (through its input adapter), and runs the effects that go with them: brake and reverse
// lights with the reverse beeper, the handbrake sound, head lights, wipers, the seat belt, the speed number,
// and the follow camera drawing back while driving and closing in while braking.
//
// One pedal both brakes and drives its own way: a direction change routine keeps the brake lights on while
// the bus still moves the other way, and lights the reverse lamps only once it actually rolls backwards.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "vehicle/BusTexture.h"

namespace platform {
class Animation;
class GameObject;
class Renderer;
class Text;
class VehicleController;
class VehicleInput;
}  // namespace platform

namespace game {

class CameraControl;
class MessagePopUp;
class SoundManager;
class SteeringWheel;

class VehicleControl : public platform::Component {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;

    // ---- set in the scene ----
    // Lever display: [0] shown with the forward gear chosen, [1] with reverse.
    std::vector<platform::Ref<platform::GameObject>> gear_box;
    platform::Ref<platform::GameObject> seat_belt_btn;
    // [0] off, [1] on.
    std::vector<MaterialPtr> headlight_material;
    std::vector<MaterialPtr> reverselight_material;
    std::vector<MaterialPtr> brakelight_material;
    // The speed number of the driving screen.
    platform::Ref<platform::Text> speed_text;
    // One per vehicle, by the bus's index among its siblings.
    std::vector<BusTexture> busTextures;
    // Replaced at scene start: the bus (tag "Player") and its first wiper blade.
    platform::Ref<platform::GameObject> player;
    platform::Ref<platform::GameObject> wiper;

    // ---- own state ----
    // The bus's input adapter.
    platform::Ref<platform::VehicleInput> vc;
    platform::Ref<SteeringWheel> steer_wheel;
    // The bus's light meshes ("Lights" children 1, 4 and 0).
    platform::Ref<platform::Renderer> headlight;
    platform::Ref<platform::Renderer> reverselight;
    platform::Ref<platform::Renderer> brakelight;
    // The children (light sources) of each light mesh.
    std::vector<platform::Ref<platform::GameObject>> headLightObjects;
    std::vector<platform::Ref<platform::GameObject>> reverseLightObjects;
    std::vector<platform::Ref<platform::GameObject>> brakeLightObjects;
    // The two wiper blades.
    std::vector<platform::Ref<platform::Animation>> wiper_anim =
        std::vector<platform::Ref<platform::Animation>>(2);
    // The two head-lamp beams.
    std::vector<platform::Ref<platform::GameObject>> spotlights =
        std::vector<platform::Ref<platform::GameObject>>(2);
    platform::Ref<MessagePopUp> message;
    platform::Ref<CameraControl> m_CameraControl;
    platform::Ref<SoundManager> m_soundManager;
    // Pedal demand, -1..1 (negative asks for reverse).
    float velocity = 0.0f;
    // Value of the steering buttons.
    float steer_value = 0.0f;
    // Steering scheme: 0 buttons, 1 tilt, 2 on-screen wheel.
    int input_choice = 0;
    // Driving scheme: 0 automatic, 1 manual lever.
    int driving_choice = 0;
    // Lever position: 1 forward, -1 reverse (0 until the manual scheme is chosen).
    int gear_value = 0;
    // +1 wipers running, -1 stopped.
    int bus_wiper = -1;
    // Head lights on.
    bool spot_light = false;
    // Seat belt fastened.
    bool seat_belt = false;
    // Handbrake held.
    bool isBrakePressed = false;
    // The running direction-change routine.
    platform::RoutineHandle gearSwitchingRoutine;
    // The running camera close-in routine.
    platform::RoutineHandle cameraEffectsRoutine;
    // Per-frame blend factor of the camera distance.
    float lerpTime = 0.015f;
    // How far the accelerator, the brake pedal and the steering buttons are pressed, 0..1 (PressDepth): a
    // finger presses fully, a gamepad's trigger or stick part way. The pedal demand and the buttons'
    // steering scale with them.
    float accelerator_depth = 1.0f;
    float brake_depth = 1.0f;
    float steer_depth = 1.0f;

    // Takes MessagePopUp, CameraControl and SoundManager of its own object, then PlayerManage.
    void Start() override;
    // Finds the bus, switches its input adapter on and sets up wipers, beams and light materials.
    void PlayerManage();
    // Pedal demands, steering input, speed number, and the camera drawing back while moving.
    void Update() override;

    // Accelerator: 1 pressed, 0 released.
    void VelocityInput(int value);
    // Brake pedal: 1 pressed, 0 released (the handbrake in the manual scheme).
    void BrakeInput(int value);
    // Handbrake: 1 on, 0 off.
    void Handbrake(int value);
    // Steering buttons: -1 left, 1 right, 0 released.
    void SteerInput(int value);
    // Manual lever: 1 forward, -1 reverse.
    void GearInput(int value);
    // 0 buttons, 1 tilt, 2 on-screen wheel.
    void SteeringInputChoice(int value);
    // 0 automatic, 1 manual lever.
    void DrivingInputChoice(int value);
    // The seat-belt button: fastens the belt with its message and XP.
    void SeatBelt();
    // Starts or stops the wipers.
    void BusWiper();
    // Toggles the head lights.
    void SpotLights();
    // Hazard and indicator buttons, passed to the bus's IndicatorHandling.
    void Alert();
    void LeftIndicator();
    void RightIndicator();
    // true: hold the bus with the handbrake; false: release it. Both clear demand and steering.
    void StopInput(bool value);
    // The display speed: trunc(3.5 x |v|), v in m/s.
    int getVehicleSpeed();

private:
    // Steps once per frame until the bus moves in the wanted direction (or stands for forward).
    platform::Routine ChangeGear(bool isReversing);
    // Draws the follow camera toward minDist while the bus moves.
    platform::Routine CameraClose();
    void ShowBrakeEffects(bool shouldBrake);
    void ShowReverseEffects(bool shouldReverse);

    platform::VehicleController* Vehicle() const;
    // The demand was last set by the brake pedal (the automatic scheme's reverse), not the accelerator.
    bool demandFromBrake_ = false;
    float FollowDistance() const;
    void SetFollowDistance(float d);
};

}  // namespace game
