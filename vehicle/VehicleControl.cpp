/*
 * Turns pedal, lever and button calls into stored demands, which Update hands to the bus's input
 * adapter and controller once per frame. PlayerManage has to find the bus first: until vc is set,
 * Update returns at once. The pedal methods also start ChangeGear, a coroutine that watches the
 * speed over later frames and switches the brake and reverse lamps. Lighting the brake lamps in
 * turn starts CameraClose. Each of the two routine handles is stopped before a new coroutine is
 * stored in it, so an old one can't go on switching lamps or moving the camera.
 */
#include "vehicle/VehicleControl.h"

#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "data/DataStorage.h"
#include "level/MessagePopUp.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "vehicle/CameraControl.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/SteeringWheel.h"

namespace game {

using platform::GameObject;
using platform::NextFrame;
using platform::Routine;
using platform::Transform;

namespace {

// Material element i of a scene list, or null when the scene gives fewer.
VehicleControl::MaterialPtr Element(const std::vector<VehicleControl::MaterialPtr>& list, int i) {
    return i < static_cast<int>(list.size()) ? list[i] : nullptr;
}

// A null parent gives null, so lookups can be chained through parts that a bus lacks.
GameObject* ChildObject(Transform* t, int index) {
    Transform* c = t ? t->GetChild(index) : nullptr;
    return c ? c->gameObject() : nullptr;
}

std::vector<platform::Ref<GameObject>> ChildrenOf(const platform::Renderer& r) {
    std::vector<platform::Ref<GameObject>> out;
    for (Transform* c : r.transform().children()) out.emplace_back(c->gameObject());
    return out;
}

void SetAllActive(const std::vector<platform::Ref<GameObject>>& objects, bool active) {
    for (const auto& o : objects)
        if (o) o->SetActive(active);
}

// Changes the off and the on material alike, so the body textures stay when the lamp switches
// between them. A null image is written too.
void DressWith(const std::vector<VehicleControl::MaterialPtr>& materials, const BusTexture& textures) {
    for (const auto& m : materials) {
        if (!m) continue;
        m->SetTexture(platform::Material::MainTex, textures.baseImage);
        m->SetTexture(platform::Material::BumpMap, textures.normalImage);
    }
}

}  // namespace

void VehicleControl::Start() {
    message = GetComponent<MessagePopUp>();
    m_CameraControl = GetComponent<CameraControl>();
    m_soundManager = GetComponent<SoundManager>();
    PlayerManage();
}

void VehicleControl::PlayerManage() {
    steer_wheel = GetComponent<SteeringWheel>();
    // VehicleManager places and activates the bus in its Awake, before this search runs from
    // Start.
    player = GameObject::FindWithTag("Player");
    if (!player) return;
    vc = player->GetComponent<platform::VehicleInput>();
    if (vc) vc->setEnabled(true);

    Transform& bus = player->transform();
    Transform* lights = bus.Find("Lights");
    // The body textures follow the bus's place among its siblings, which is its vehicle number.
    const int k = bus.GetSiblingIndex();
    const BusTexture* textures =
        k >= 0 && k < static_cast<int>(busTextures.size()) ? &busTextures[k] : nullptr;
    // An empty list passes silently; only a list too short for this vehicle number is logged.
    if (!textures && !busTextures.empty())
        platform::Debug::LogWarning("VehicleControl: no body textures for vehicle " + std::to_string(k));

    // -1 means no bonus level is being played. In a bonus level this block is skipped, and the
    // wiper and lamp methods get by through their null checks.
    if (DataStorage::bonus_level == -1) {
        Transform* busWiper = bus.Find("BusWiper");
        for (int j = 0; j < 2; ++j) {
            GameObject* blade = ChildObject(busWiper, j);
            wiper_anim[j] = blade ? blade->GetComponent<platform::Animation>() : nullptr;
            if (lights) spotlights[j] = ChildObject(lights->GetChild(1), j);
        }
        if (lights) {
            GameObject* head = ChildObject(lights, 1);
            GameObject* reverse = ChildObject(lights, 4);
            headlight = head ? head->GetComponent<platform::Renderer>() : nullptr;
            reverselight = reverse ? reverse->GetComponent<platform::Renderer>() : nullptr;
        }
        wiper = ChildObject(busWiper, 0);
        if (textures) DressWith(headlight_material, *textures);
        if (headlight) headLightObjects = ChildrenOf(*headlight);
        if (textures) DressWith(reverselight_material, *textures);
        if (reverselight) reverseLightObjects = ChildrenOf(*reverselight);
    }

    if (!lights) return;
    // Brake lamps are set up in bonus levels as well, hence outside the block above.
    GameObject* brake = ChildObject(lights, 0);
    brakelight = brake ? brake->GetComponent<platform::Renderer>() : nullptr;
    if (textures)
        for (const auto& m : brakelight_material) {
            if (!m) continue;
            // Unlike DressWith, a missing image leaves the material's own texture in place.
            if (textures->baseImage) m->SetTexture(platform::Material::MainTex, textures->baseImage);
            if (textures->normalImage) m->SetTexture(platform::Material::BumpMap, textures->normalImage);
        }
    if (brakelight) brakeLightObjects = ChildrenOf(*brakelight);
}

void VehicleControl::Update() {
    platform::VehicleInput* input = vc.get();
    if (!input) return;
    // Scales the demand by the pedal that set it. With the brake pedal half pressed in the
    // automatic scheme, velocity is -1 and brake_depth 0.5, so forwardDemand becomes 0 and
    // reverseDemand 0.5.
    const float depth = demandFromBrake_ ? brake_depth : accelerator_depth;
    input->forwardDemand = platform::Mathf::Clamp01(velocity) * depth;
    input->reverseDemand = platform::Mathf::Clamp01(-velocity) * depth;

    if (platform::VehicleController* vehicle = Vehicle()) {
        switch (input_choice) {
            case 2:
                if (steer_wheel) vehicle->steerInput = steer_wheel->GetClampedValue();
                break;
            case 1:
                // Raw tilt: a strong tilt steers past full lock, which the vehicle limits itself.
                vehicle->steerInput = platform::Input::acceleration().x;
                break;
            case 0:
                vehicle->steerInput = steer_value * steer_depth;
                break;
            default:
                break;
        }
    }

    const int speed = getVehicleSpeed();
    if (speed_text) speed_text->text = std::to_string(speed);

    if (speed != 0 && !isBrakePressed && m_CameraControl) {
        // Covers a fixed share of the remaining gap per frame: at distance 10 with maxDist 20 and
        // lerpTime 0.015 the next distance is 10.15. The pace therefore follows the frame rate.
        const float d = FollowDistance();
        if (d < m_CameraControl->maxDist) SetFollowDistance(d + (m_CameraControl->maxDist - d) * lerpTime);
    }
}

int VehicleControl::getVehicleSpeed() {
    platform::VehicleController* vehicle = Vehicle();
    // The cast drops the fraction, so a display speed of 0.9 counts as 0, which the camera code
    // takes as standing still.
    return vehicle ? static_cast<int>(vehicle->displaySpeed()) : 0;
}

void VehicleControl::VelocityInput(int value) {
    // Driving off fastens the belt silently: the XP is only for using the button.
    if (!seat_belt) {
        if (seat_belt_btn) seat_belt_btn->SetActive(false);
        seat_belt = true;
    }
    demandFromBrake_ = false;

    if (driving_choice == 1) {
        // The lever gives the sign: pedal 1 with gear -1 stores -1, a reverse demand. The lever is
        // read only here, so a new position counts from the next pedal call.
        velocity = static_cast<float>(value * gear_value);
        StopCoroutine(gearSwitchingRoutine);
        if (value != 0 && gear_value == -1) {
            gearSwitchingRoutine = StartCoroutine(ChangeGear(true));
        } else if (value != 0 && gear_value == 1) {
            gearSwitchingRoutine = StartCoroutine(ChangeGear(false));
        } else {
            ShowReverseEffects(false);
            ShowBrakeEffects(false);
        }
        return;
    }

    velocity = static_cast<float>(value);
    // Stopped before the lamps are set, or a routine still waiting for the old direction could
    // switch them again later.
    StopCoroutine(gearSwitchingRoutine);
    if (value == 0) {
        ShowReverseEffects(false);
        ShowBrakeEffects(false);
        return;
    }
    gearSwitchingRoutine = StartCoroutine(ChangeGear(false));
}

void VehicleControl::BrakeInput(int value) {
    if (driving_choice == 1) {
        // With the manual lever, reverse comes from the gear, so this pedal leaves velocity alone
        // and only works the handbrake.
        Handbrake(value);
        ShowReverseEffects(false);
        return;
    }

    // The automatic scheme has no lever: the pedal asks for reverse, which first slows a bus
    // rolling forward and then drives it backwards.
    velocity = static_cast<float>(-value);
    demandFromBrake_ = true;
    StopCoroutine(gearSwitchingRoutine);
    if (value != 0) {
        gearSwitchingRoutine = StartCoroutine(ChangeGear(true));
        return;
    }
    ShowReverseEffects(false);
    // The pedal no longer brakes: the lamps the direction change lit go out, unless the handbrake holds.
    if (!isBrakePressed) ShowBrakeEffects(false);
}

void VehicleControl::Handbrake(int value) {
    isBrakePressed = value == 1;
    if (platform::VehicleController* vehicle = Vehicle()) vehicle->handbrakeInput = static_cast<float>(value);
    if (brakelight) ShowBrakeEffects(value == 1);
    // The whole-number speed has to reach 11, about 3.1 m/s at 3.5 per m/s, before the sound
    // plays.
    if (value == 1 && getVehicleSpeed() > 10 && m_soundManager) m_soundManager->BrakeSound();
}

void VehicleControl::SteerInput(int value) {
    steer_value = static_cast<float>(value);
}

void VehicleControl::GearInput(int value) {
    gear_value = value;
    // Every value other than 1 shows the reverse side of the lever display.
    const bool forward = value == 1;
    if (gear_box.size() > 0 && gear_box[0]) gear_box[0]->SetActive(forward);
    if (gear_box.size() > 1 && gear_box[1]) gear_box[1]->SetActive(!forward);
}

void VehicleControl::SteeringInputChoice(int value) {
    input_choice = value;
}

void VehicleControl::DrivingInputChoice(int value) {
    driving_choice = value;
    // Without a first gear, gear_value could still be 0 and the accelerator's product would stay
    // 0.
    if (value == 1) GearInput(1);
}

void VehicleControl::SeatBelt() {
    if (seat_belt_btn) seat_belt_btn->SetActive(false);
    // Set here as well, so the next VelocityInput skips its silent fastening.
    seat_belt = true;
    if (message) message->SeatBelt();
}

void VehicleControl::BusWiper() {
    // Stopping lets each blade finish its sweep instead of freezing mid-glass.
    const auto mode = bus_wiper == -1 ? platform::WrapMode::Loop : platform::WrapMode::Once;
    for (const auto& anim : wiper_anim) {
        if (!anim) continue;
        anim->wrapMode = mode;
        if (mode == platform::WrapMode::Loop) anim->Play();
    }
    // Flips even when the bus has no blades, so the next press always asks for the opposite mode.
    bus_wiper = -bus_wiper;
}

void VehicleControl::SpotLights() {
    spot_light = !spot_light;
    SetAllActive(spotlights, spot_light);
    // The lamp material and its child light sources change together with the beams, all from the
    // one flag.
    if (headlight) headlight->setMaterial(Element(headlight_material, spot_light ? 1 : 0));
    SetAllActive(headLightObjects, spot_light);
}

void VehicleControl::Alert() {
    if (!player) return;
    // Looked up at each press and not stored, so a bus without indicators simply ignores the
    // button.
    if (auto* indicators = player->GetComponentInChildren<IndicatorHandling>()) indicators->Alert();
}

void VehicleControl::LeftIndicator() {
    if (!player) return;
    if (auto* indicators = player->GetComponentInChildren<IndicatorHandling>()) indicators->LeftIndicator();
}

void VehicleControl::RightIndicator() {
    if (!player) return;
    if (auto* indicators = player->GetComponentInChildren<IndicatorHandling>()) indicators->RightIndicator();
}

void VehicleControl::StopInput(bool value) {
    velocity = 0.0f;
    steer_value = 0.0f;
    // Clears the throttle at once instead of waiting for Update to pass on the zero demand.
    if (platform::VehicleController* vehicle = Vehicle()) vehicle->throttleInput = 0.0f;
    if (value) {
        Handbrake(1);
    } else {
        Handbrake(0);
        BrakeInput(0);
    }
    // These stops come last because Handbrake(1) lights the lamps and thereby starts CameraClose.
    // Stopping it keeps the camera still while the lamps stay lit, and no waiting ChangeGear can
    // switch them afterwards.
    StopCoroutine(gearSwitchingRoutine);
    StopCoroutine(cameraEffectsRoutine);
}

// Waits for the speed's sign to match the wanted direction. Reversing from v = 5 lights the brake
// lamps, waits while v is 0 or more, and at v = -0.1 swaps them for the reverse lamps. From v =
// 0.5 it waits just the same, but with the brake lamps dark.
Routine VehicleControl::ChangeGear(bool isReversing) {
    platform::VehicleController* vehicle = Vehicle();
    if (!vehicle) co_return;
    float v = vehicle->speed();
    // Lamps burn while the pedal asks against a bus still moving the other way.
    ShowBrakeEffects((v > 1.0f && isReversing) || (v < -1.0f && !isReversing));
    while ((v >= 0.0f && isReversing) || (v <= 0.0f && !isReversing)) {
        co_await NextFrame();
        // Asked again after each wait, so a vehicle that has gone ends the routine instead of
        // being read through the old pointer.
        vehicle = Vehicle();
        if (!vehicle) co_return;
        v = vehicle->speed();
    }
    ShowBrakeEffects(false);
    // Going forward this passes false, which also puts out lamps left from an earlier reverse.
    ShowReverseEffects(v < 0.0f && isReversing);
}

// Each step takes a share of the gap to minDist, from 10 toward 6 to 9.94 at lerpTime 0.015. The
// gap shrinks ever more slowly, so the routine usually ends by being stopped when the brake lamps
// go out.
Routine VehicleControl::CameraClose() {
    while (m_CameraControl) {
        const float d = FollowDistance();
        if (d <= m_CameraControl->minDist) co_return;
        // Standing still the camera holds where it is.
        if (getVehicleSpeed() != 0) SetFollowDistance(d + (m_CameraControl->minDist - d) * lerpTime);
        co_await NextFrame();
    }
}

void VehicleControl::ShowBrakeEffects(bool shouldBrake) {
    // A bus without a brake light mesh gets no camera close-in either.
    if (!brakelight) return;
    if (shouldBrake) {
        brakelight->setMaterial(Element(brakelight_material, 1));
        // One close-in at a time: a second one left running would fight the draw-back forever.
        StopCoroutine(cameraEffectsRoutine);
        cameraEffectsRoutine = StartCoroutine(CameraClose());
    } else {
        StopCoroutine(cameraEffectsRoutine);
        brakelight->setMaterial(Element(brakelight_material, 0));
    }
    SetAllActive(brakeLightObjects, shouldBrake);
}

void VehicleControl::ShowReverseEffects(bool shouldReverse) {
    if (reverselight) {
        reverselight->setMaterial(Element(reverselight_material, shouldReverse ? 1 : 0));
        SetAllActive(reverseLightObjects, shouldReverse);
    }
    // Runs even without reverse lamps. DoReverse takes the opposite flag, and the coroutine is
    // started on the sound manager, so stopping the handles here doesn't touch it.
    if (m_soundManager) m_soundManager->StartCoroutine(m_soundManager->DoReverse(!shouldReverse));
}

platform::VehicleController* VehicleControl::Vehicle() const {
    // Null until PlayerManage has found an adapter, so callers test the result each time.
    return vc ? vc->vehicle() : nullptr;
}

float VehicleControl::FollowDistance() const {
    platform::FollowCamera* camera = m_CameraControl ? m_CameraControl->camera_view.get() : nullptr;
    // 0 also stands for a missing camera; callers may compute with it, since SetFollowDistance
    // then does nothing.
    return camera ? camera->distance : 0.0f;
}

void VehicleControl::SetFollowDistance(float d) {
    if (platform::FollowCamera* camera = m_CameraControl ? m_CameraControl->camera_view.get() : nullptr)
        camera->distance = d;
}

}  // namespace game
