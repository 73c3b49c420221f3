/*
 * Gives vehicle tests a fixture whose Build assembles the scene while activation is held back,
 * then by default runs one frame so the components start. The objects a test needs stay reachable
 * through the protected pointers, which are null until Build has run. A test then pins the speed
 * with HoldSpeed, moves time on with Run or RunUntil in steps of kFrame, and reads the outcome
 * through LampsAre and Channel. Channel, HoldSpeed and ReleaseSpeed follow pointers set by Build,
 * so Build must come first.
 */
#pragma once
// The player's bus on flat ground with the "EventHandling" companions the vehicle code talks to: a follow
// camera behind CameraControl, a SoundManager with its six channels, MessagePopUp, the on-screen wheel and
// a level controller (its own routines left out: only its engine flag is read here). The bus carries
// "Lights" and "BusWiper" as the gameplay scene builds them, and sits second among the vehicles so the
// body textures are picked by its index.

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/SoundManager.h"
#include "level/GameManager.h"
#include "level/MessagePopUp.h"
#include "level/XPHandling.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/FollowCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleInput.h"
#include "scenes/TestScene.h"
#include "vehicle/CameraControl.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControl.h"

namespace game {

// Holds the bus at an exact signed speed along its heading, re-applied before the game's components read
// it each frame, so readings derived from the speed are exact.
class SpeedHold : public platform::Component {
public:
    bool holding = false;
    float speed = 0.0f;
    // Applied at once as well, so the speed is already right for code that reads it before the
    // next Update.
    void Hold(float metresPerSecond) {
        holding = true;
        speed = metresPerSecond;
        Apply();
    }
    // The velocity is left as it is; it is merely no longer re-applied, so the bus moves on from
    // its last held speed.
    void Release() { holding = false; }
    void Update() override {
        if (holding) Apply();
    }

private:
    // Replaces the whole velocity, so what drive force, braking or gravity changed since the last
    // call is wiped out. A negative speed moves the bus backwards: -5 gives 5 m/s against its
    // heading.
    void Apply() {
        if (auto* rb = GetComponent<platform::Rigidbody>()) rb->setVelocity(transform().forward() * speed);
    }
};

struct VehicleSceneOptions {
    // When false, the three mesh pointers stay null, so LampsAre must not be called on them.
    bool lights = true;  // the bus has "Lights"
};

class VehicleSceneTest : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;
    using MaterialPtr = std::shared_ptr<platform::Material>;

    void SetUp() override { GameTest::SetUp(); }

    // Builds the scene and, with start, runs its first frame (every Start).
    void Build(VehicleSceneOptions options = {}, bool start = true) {
        using namespace platform;
        {
            // The inner block ends the hold before the first Tick, so everything wakes fully wired
            // and the frame runs on a complete scene.
            ActivationHold hold;
            GameObject* ground = GameObject::Create("Ground");
            ground->setLayer(Layers::NameToLayer("Ground"));
            // The box is 1 high and centred half a unit below zero, which puts its top face at
            // height 0, where the bus is placed.
            ground->transform().setPosition({0, -0.5f, 0});
            ground->AddComponent<BoxCollider>()->setSize({600, 1, 600});

            GameObject* vehicles = GameObject::Create("Vehicles");
            GameObject::Create("Vehicle 0", &vehicles->transform());
            bus = TestScene::BuildBus(TestScene::CityBus(), {0, 0, 0});
            bus->transform().SetParent(&vehicles->transform(), true);
            vehicle = bus->GetComponent<VehicleController>();
            input = bus->GetComponent<VehicleInput>();
            input->setEnabled(false);  // VehicleControl switches it on
            hold_ = bus->AddComponent<SpeedHold>();
            // Kept level and straight so the speed readings match the held speed exactly.
            bus->GetComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
            if (options.lights) AddLights();
            AddWipers();

            GameObject* cam = GameObject::Create("Main Camera");
            follow = cam->AddComponent<FollowCamera>();
            follow->target = bus;

            events = GameObject::Create("EventHandling");
            gameManager = events->AddComponent<GameManager>();
            gameManager->setEnabled(false);
            camera = events->AddComponent<CameraControl>();
            camera->setEnabled(false);
            camera->camera_view = follow;
            sound = events->AddComponent<SoundManager>();
            sound->setEnabled(false);
            for (int i = 0; i < 6; ++i) {
                auto* source = GameObject::Create("Channel " + std::to_string(i), &events->transform())
                                   ->AddComponent<AudioSource>();
                // Channels must stay silent until code plays them, or a test could not tell what
                // started a sound.
                source->setPlayOnAwake(false);
                sound->audio_source.emplace_back(source);
            }
            for (int i = 0; i < 9; ++i)
                sound->clips.push_back(AudioClip::Silent("Clip " + std::to_string(i), 1.0f));
            sound->audio_source[SoundManager::kReverseChannel]->setLoop(true);
            // At half a second the clip would run out after 25 frames, so it is the loop set above
            // that keeps the beep going longer.
            sound->audio_source[SoundManager::kReverseChannel]->setClip(AudioClip::Silent("Beep", 0.5f));
            popUp = events->AddComponent<MessagePopUp>();
            popUp->setEnabled(false);
            popUp->xp = events->AddComponent<XPHandling>();
            popUp->seat_belt_message = GameObject::Create("SeatBeltMessage", &events->transform());
            popUp->seat_belt_message->SetActive(false);
            wheel = events->AddComponent<SteeringWheel>();

            control = events->AddComponent<VehicleControl>();
            // Each list gets two entries: index 0 of the light materials is the unlit one, put on
            // the meshes below, which leaves index 1 for lit.
            for (int i = 0; i < 2; ++i) {
                control->gear_box.emplace_back(GameObject::Create("Lever " + std::to_string(i)));
                control->headlight_material.push_back(
                    std::make_shared<Material>("Head " + std::to_string(i)));
                control->reverselight_material.push_back(
                    std::make_shared<Material>("Reverse " + std::to_string(i)));
                control->brakelight_material.push_back(
                    std::make_shared<Material>("Brake " + std::to_string(i)));
            }
            if (options.lights) {
                // As the scene data leaves them: every lamp off.
                brakeMesh->setSharedMaterial(control->brakelight_material[0]);
                headMesh->setSharedMaterial(control->headlight_material[0]);
                reverseMesh->setSharedMaterial(control->reverselight_material[0]);
                // Lamp objects are switched separately from the mesh material, so both are reset
                // here; LampsAre(mesh, false) then holds for all three meshes.
                for (Renderer* mesh : {static_cast<Renderer*>(brakeMesh), static_cast<Renderer*>(headMesh),
                                       static_cast<Renderer*>(reverseMesh)})
                    for (Transform* lamp : mesh->transform().children()) lamp->gameObject()->SetActive(false);
            }
            control->seat_belt_btn = GameObject::Create("SeatBeltButton");
            control->speed_text = GameObject::Create("SpeedText")->AddComponent<Text>();
            // The bus is child 1 of Vehicles, after Vehicle 0, so Body1 is the entry meant for it,
            // and that one has no second texture. Body0 has both, so a wrong index shows.
            control->busTextures = {
                {Texture::Solid("Body0", Color::red()), Texture::Solid("Normal0", Color::red())},
                {Texture::Solid("Body1", Color::green()), nullptr}};
        }
        if (start) platform::Engine::Tick(kFrame);
    }

    // The order of creation sets the child indexes: BrakeMesh 0, HeadMesh 1, the indicators 2 and
    // 3, ReverseMesh 4. Adding an object in between shifts those after it.
    void AddLights() {
        using namespace platform;
        GameObject* lights = GameObject::Create("Lights", &bus->transform());
        brakeMesh = Mesh("BrakeMesh", lights, {"BrakeLamp L", "BrakeLamp R"});
        headMesh = Mesh("HeadMesh", lights, {"Beam L", "Beam R"});
        GameObject::Create("LeftIndicator", &lights->transform());
        GameObject::Create("RightIndicator", &lights->transform());
        reverseMesh = Mesh("ReverseMesh", lights, {"ReverseLamp"});
    }

    // The lamps become children of the mesh object because LampsAre and the reset in Build walk
    // the renderer's children to find them.
    platform::MeshRenderer* Mesh(const std::string& name, platform::GameObject* parent,
                                 std::initializer_list<const char*> lamps) {
        using namespace platform;
        GameObject* g = GameObject::Create(name, &parent->transform());
        auto* r = g->AddComponent<MeshRenderer>();
        for (const char* lamp : lamps) GameObject::Create(lamp, &g->transform());
        return r;
    }

    void AddWipers() {
        using namespace platform;
        GameObject* wipers = GameObject::Create("BusWiper", &bus->transform());
        for (int j = 0; j < 2; ++j) {
            GameObject* blade = GameObject::Create("Blade " + std::to_string(j), &wipers->transform());
            auto* anim = blade->AddComponent<Animation>();
            anim->playAutomatically = false;
            AnimationClip sweep;
            sweep.name = "Sweep";
            sweep.length = 1.0f;
            // The blade turns from 0 to 80 degrees in the first half second and is back at 0 after
            // 1 s, so repeated plays join without a jump.
            sweep.tracks.push_back(
                {"",
                 AnimatedProperty::LocalRotation,
                 {{0.0f, Vector3(0, 0, 0)}, {0.5f, Vector3(0, 0, 80)}, {1.0f, Vector3(0, 0, 0)}}});
            anim->AddClip(sweep);
        }
    }

    // The children of a light mesh are all active (true) or all inactive (false).
    static bool LampsAre(platform::Renderer* mesh, bool on) {
        // One lamp out of step is enough for false, so with one of two lit the answer is false for
        // either value of on. A mesh without children gives true for both.
        for (platform::Transform* c : mesh->transform().children())
            if (c->gameObject()->activeSelf() != on) return false;
        return true;
    }

    // Takes 0 to 5, the channels made in Build; the index is not checked.
    platform::AudioSource* Channel(int i) const { return sound->audio_source[i].get(); }
    void HoldSpeed(float v) { hold_->Hold(v); }
    void ReleaseSpeed() { hold_->Release(); }
    void Run(float seconds) { platform::Engine::RunSeconds(seconds, kFrame); }
    // Steps frames until done() or seconds pass; false on timeout.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // A negative result from StepUntil stands for the timeout, so zero still counts as
        // success.
        return StepUntil(done, seconds, kFrame) >= 0.0f;
    }

    platform::GameObject* bus = nullptr;
    platform::VehicleController* vehicle = nullptr;
    platform::VehicleInput* input = nullptr;
    platform::FollowCamera* follow = nullptr;
    platform::GameObject* events = nullptr;
    GameManager* gameManager = nullptr;
    CameraControl* camera = nullptr;
    SoundManager* sound = nullptr;
    MessagePopUp* popUp = nullptr;
    SteeringWheel* wheel = nullptr;
    VehicleControl* control = nullptr;
    platform::MeshRenderer* brakeMesh = nullptr;
    platform::MeshRenderer* headMesh = nullptr;
    platform::MeshRenderer* reverseMesh = nullptr;

private:
    SpeedHold* hold_ = nullptr;
};

}  // namespace game
