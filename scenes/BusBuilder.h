#pragma once
// Builds one of the game's vehicles as the player's bus: the vehicle physics component on its root (tag
// and layer "Player"), its gear settings and odometer, and the named children the game looks up:
//   "Body" (tag "PlayerBody": the body volume; child 0 the driver), "BusWiper" (two blades with a "Wipe"
//   clip), "Lights" (0 brake lights, 1 head lights with two beams, 2 left and 3 right indicator, 4 reverse
//   lights; every lamp starts off), "Door" (two leaves with "DoorOpen" and "DoorClose"), "Trigger" (the
//   boarding volume "Pick" and the bay sensors "FrontTrigger" and "BackTrigger", two levels below the
//   root), "DropPassenger" (inactive "Drop" walkers), "Passenger" (inactive seated figures),
//   "FixedPassenger", "BusStopCamTransform", "CameraView" (chase, high and cabin views), "InsideView"
//   (the cabin with its dashboard and the cabin display), "Audio" (eight sources: 0 engine, 1-6 effects,
//   7 gear shift), "RoadSensor" (the turn indicators and the turn rule, tracking the road under the bus),
//   and the wheel objects of the vehicle builder. The bus judges stop lines and pedestrian hits itself.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"
#include "vehicle/VehicleFigures.h"

namespace game {

class BusBuilder {
public:
    using MaterialPtr = std::shared_ptr<platform::Material>;
    // The lamp materials every bus shares, [0] off and [1] on (VehicleControl switches between them).
    struct LampMaterials {
        std::vector<MaterialPtr> head, reverse, brake, indicator;
        static LampMaterials Make();
    };
    struct Options {
        // Walkers under "DropPassenger" and seated figures under "Passenger".
        int leavingRiders = 17;
        int seatedFigures = 24;
        platform::Color colour{0.93f, 0.75f, 0.18f, 1.0f};
        LampMaterials lamps;
    };

    // The bus, inactive, under parent at a placement; the vehicle number names it ("Bus 0").
    static platform::GameObject* Build(const VehicleFigures::Vehicle& vehicle, int number,
                                       const Options& options, platform::Transform* parent,
                                       platform::Vector3 position = {}, platform::Quaternion rotation = {});
    // A walker the navigation mesh carries: tag and layer "Passenger", kinematic body, capsule, agent and
    // walking controller, drawn as a person in clothes of that colour whose legs swing as it walks.
    static platform::GameObject* Walker(const std::string& name, platform::Transform* parent,
                                        platform::Vector3 localPosition, platform::Color colour, float speed);
    // Draws a figure standing on its origin as a person in clothes of that colour (varied by seed) whose
    // legs swing as it walks.
    static void DressAsPerson(platform::GameObject* figure, platform::Color colour, unsigned seed);
};

}  // namespace game
