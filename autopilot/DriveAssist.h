#pragma once
// A careful driver for scripted runs. It decides, frame by frame, which of the driving screen's controls a
// player would hold to bring the bus to the bay of a stop: the accelerator, the brake, the left and right
// steering buttons, and a tap on an indicator before each turn. It reads only what a driver sees: where
// the bus is, how fast it goes, the steering angle, the lights and what stands on the road ahead. The
// caller presses the controls (the script runner, through the event system, as a finger would).
//
// The way follows the street grid in the kerb-side lane (the lane of the stop bays), moving over to the
// lane's inner edge for a right turn, which a bus cannot take from the kerb, and coming out of a left turn
// a little inside the lane. It signals about 35 m before each turn, stops at red stop lines it can still
// stop for (and at amber unless it will be over the line before red), turns only into a junction clear of
// traffic, crosses one only when nothing crosses its way there, waits for traffic and pedestrians on its
// way and for a check post's arm, keeps below turning speeds, and slows to a halt in the bay (below the
// 4 m/s the bay asks for). Steering is pure pursuit from the rear axle, the steering buttons held while
// the wheels lag the wanted angle.
//
// A parking spot (a bonus level's "Parking0", ...) is driven to over the open car park instead: a smooth
// curve onto the spot's axis and straight in; when the spot faces away from the bus it drives past and
// backs in, and when the spot lies too far to the side it first backs straight out of where it stands;
// it signals before each swing of its heading that the turn rule judges.
// Backing up is the brake pedal held at a standstill, as for a player.

#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/navigation/NavMeshAgent.h"

namespace platform {
class VehicleController;
}

namespace game {

class IndicatorHandling;
class StreetPlan;

class DriveAssist {
public:
    // Metres per second on straights, through a left turn and through a right turn; into the bay.
    static constexpr float kCruise = 9.0f;
    static constexpr float kLeftTurn = 3.5f;
    static constexpr float kRightTurn = 2.6f;
    static constexpr float kBayApproach = 2.5f;
    // Planned braking, m/s^2 (the brakes give far more; this is the careful pace).
    static constexpr float kEasyBraking = 1.2f;

    struct Controls {
        bool accelerator = false;
        bool brake = false;
        bool left = false;
        bool right = false;
        // A tap on the indicator button this frame.
        bool tapLeftIndicator = false;
        bool tapRightIndicator = false;
    };

    // Plans the way from the bus (tag "Player") to the bay of the active stop object named stopName
    // ("Stop1"), or into the active parking spot of that name ("Parking0");
    // false, with why, when there is no bus, no such active stop with a bay or spot, no city plan, or no
    // way there over the streets.
    bool Begin(const std::string& stopName, std::string& why);
    // Plans the way over the streets to a point of a street, arriving in the kerb-side lane heading so
    // (0, 90, 180, 270), as into a bay; Arrived() once the bus has come to rest there. The same reasons
    // to refuse as Begin.
    bool BeginAt(platform::Vector3 point, int heading, std::string& why);
    // The controls to hold this frame.
    Controls Step();
    // The bus has parked: the bay is gone (it goes when the doors are offered).
    bool Arrived() const;
    // Driving cannot go on: a gameplay panel is open (the level ended, or an offer or the pause), the
    // engine is off, or the bus is gone; why says which.
    bool CannotGoOn(std::string& why) const;
    // Where the bus is on the way, for messages: "at (x, z), 40 of 230 m, 3.1 m/s, waiting for ...".
    std::string Describe() const;

    // The way planned, and its speed limits per point (m/s), for tests.
    const std::vector<platform::Vector3>& way() const { return points_; }

private:
    // A junction on the way: turned at, or crossed straight on; or a turn in the car park.
    struct Turn {
        float entry = 0.0f;  // metres along the way where the turn begins (straight on: the junction's edge)
        float exit = 0.0f;   // ... and ends
        // Where the indicator goes on, and where it goes off again if the turn went unjudged.
        float signalAt = 0.0f, offAt = 0.0f;
        bool left = false;
        bool straight = false;
        bool carPark = false;
        // Traffic lights stand at the junction (their stop lines round it).
        bool lights = false;
        // The junction's centre, kept clear of traffic before the bus turns into it.
        platform::Vector3 junction;
        bool signalled = false;
        bool cancelled = false;
    };
    // One stretch driven in one direction; the way is one or more of them.
    struct Leg {
        std::vector<platform::Vector3> points;
        std::vector<float> limits;
        bool reverse = false;
        // The point where the bus is to stand at the leg's end.
        std::size_t stop = 0;
    };
    // The bus, its size and what may stand in its way; false, with why, when there is no city or no bus.
    bool Setup(std::string& why);
    // The way over the streets from the bus to target, arriving heading targetHeading.
    bool PlanStreets(platform::Vector3 target, int targetHeading, std::string& why);
    // Plans the legs into the parking spot (the spot object with its two volumes).
    void PlanSpot(platform::GameObject* spot);
    // Makes legs_[index] the way driven now.
    void StartLeg(std::size_t index);
    // Appends a point of the way with its speed limit; with along given, only if it lies ahead that way.
    void Add(platform::Vector3 p, float limit, platform::Vector3 along = {});
    // Nearest point of the way to p (searching on from the last one found), metres along it.
    float Project(platform::Vector3 p, int& segment) const;
    platform::Vector3 PointAt(float s) const;
    // The wanted speed at centre position s, and what holds it down.
    float WantedSpeed(float s, float speed);
    // The amber lamps of a stop line's signal pole are lit.
    static bool AmberShowing(const platform::GameObject* line);
    // The nearest point of the way within [from, to] metres to p: its distance along and off the way.
    bool Near(platform::Vector3 p, float from, float to, float& along, float& off) const;

    platform::Ref<platform::GameObject> bus_;
    platform::Ref<platform::VehicleController> vehicle_;
    platform::Ref<IndicatorHandling> indicators_;
    platform::Ref<platform::GameObject> bay_;
    std::vector<platform::Vector3> points_;
    std::vector<float> limits_;
    std::vector<float> along_;
    // The ground (x, z) a stretch of the way covers, widened by a margin; empty when no stretch lies there.
    struct Box {
        platform::Vector3 lo{1e30f, 0.0f, 1e30f}, hi{-1e30f, 0.0f, -1e30f};
        bool Holds(platform::Vector3 p) const {
            return p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z;
        }
    };
    Box Around(float from, float to, float margin) const;
    // The first stretch (from point k to k + 1) whose far end is at least from metres along the way; the way
    // has two points or more.
    std::size_t FirstStretchReaching(float from) const;
    std::vector<Turn> turns_;
    std::vector<platform::Ref<platform::NavMeshAgent>> agents_;
    std::vector<bool> isTraffic_;
    std::vector<platform::Ref<platform::GameObject>> stopLines_;
    std::vector<platform::Ref<class CheckPost>> posts_;
    // Parking: the legs, the one driven now, and whether the spot has taken the bus.
    std::vector<Leg> legs_;
    std::size_t leg_ = 0;
    bool reverse_ = false;
    // Driving to a street point (BeginAt) rather than a bay or a spot.
    bool toPoint_ = false;
    std::vector<platform::Ref<class SchoolBusParking>> spotVolumes_;
    // The red stop line being waited for; the last line seen turning amber, and whether to stop for it.
    platform::Ref<platform::GameObject> redLine_;
    platform::Ref<platform::GameObject> amberLine_;
    bool amberStop_ = false;
    float bayAt_ = 0.0f;
    float halfLength_ = 6.0f;
    float halfWidth_ = 1.25f;
    float junctionHalf_ = 7.0f;
    float rearAxle_ = -3.0f;
    float wheelbase_ = 6.0f;
    int segment_ = 0;
    int rearSegment_ = 0;
    float s_ = 0.0f;
    std::string holdReason_;
};

}  // namespace game
