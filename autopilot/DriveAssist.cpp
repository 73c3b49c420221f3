#include "autopilot/DriveAssist.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "level/GameManager.h"
#include "missions/CheckPost.h"
#include "missions/SchoolBusParking.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/VehicleController.h"
#include "city/CityPlan.h"
#include "city/StreetPlan.h"
#include "traffic/SignalsHandling.h"
#include "traffic/TrafficStop.h"
#include "vehicle/IndicatorHandling.h"

using namespace platform;

namespace game {

namespace {

constexpr float kDegrees = 57.2957795f;
// The right turn: from the inner half of the kerb lane's neighbour (this far right of the centre line:
// the lane room a 12 m bus needs to clear the corner, with its left side well clear of oncoming cars) on
// an arc of this radius for the rear axle, coming out in the kerb lane of the new street, so that the front
// swinging out keeps on its own side of the street (the cars crossing the far half of the junction pass
// in front of it).
constexpr float kRightTurnLane = 2.6f, kRightTurnRadius = 10.4f;
// A left turn comes out a little inside the kerb-side lane (metres right of the centre line), so that a
// front swinging wide keeps off the far kerb, and drifts back into the lane after it.
constexpr float kLeftTurnExit = 3.4f;
// The furthest right of the new street's centre line a front corner may swing in a left turn, and the
// nearest to it a long bus comes out (its left side still clear of the oncoming cars).
constexpr float kLeftTurnSwing = 7.55f, kLeftTurnInnermost = 2.6f, kLeftTurnWideSwing = 6.6f;
// Metres a long bus's tail keeps inside the kerb line as it swings out at the start of a wide left turn.
constexpr float kTailMargin = 0.3f;
constexpr float kLaneChangeBefore = 34.0f, kLaneChangeLength = 20.0f;
// Metres before a turn at which the indicator goes on; in the car park, metres of the way before the
// heading swings into another direction, and metres after it, when the indicator goes off again if the
// turn went unjudged (the body's heading follows the way's a little behind the bus's centre).
constexpr float kSignalBefore = 35.0f, kSpotSignalBefore = 10.0f, kSpotSignalAfter = 12.0f;
// Gaps kept to a vehicle and to a person on the way, front bumper to their centre.
constexpr float kTrafficGap = 5.5f, kPedestrianGap = 3.5f;
// How far beside the bus's side a vehicle's or a person's centre is still in the way (half a car and some
// room; a person keeping to the pavement beside the kerb lane is not).
constexpr float kTrafficBeside = 1.65f, kPedestrianBeside = 1.7f, kOncomingBeside = 0.6f;
// Metres the front bumper keeps short of a red stop line; metres past the line it is over and judged;
// the braking a light turning red is still stopped for, m/s^2.
constexpr float kLineGap = 2.0f, kLineCleared = 1.5f, kHardBraking = 3.0f;
// Steering buttons are held while the wheels are further than this from the wanted angle.
constexpr float kSteerDeadband = 1.0f;
// In the car park: the pace, the pace into the spot (well below the 4 m/s the spot asks for), how far the
// bus backs out of a spot before it turns for the next, and the metres it keeps short of a closed barrier.
constexpr float kCarPark = 2.5f, kIntoSpot = 1.3f, kBackOut = 20.0f, kBarrierGap = 2.5f;
// The tightest turn the aid plans in the car park, metres.
constexpr float kTurnRadius = 11.0f;

// A cubic curve from a leaving along da to b arriving along db, as points about a metre apart.
std::vector<Vector3> Curve(Vector3 a, Vector3 da, Vector3 b, Vector3 db) {
    const float d = 0.45f * Vector3::Distance(a, b);
    const Vector3 c1 = a + da * d, c2 = b - db * d;
    const int n = std::max(4, static_cast<int>(Vector3::Distance(a, b)));
    std::vector<Vector3> out;
    for (int k = 1; k <= n; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(n), v = 1.0f - u;
        out.push_back(a * (v * v * v) + c1 * (3.0f * v * v * u) + c2 * (3.0f * v * u * u) + b * (u * u * u));
    }
    return out;
}

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void DriveAssist::Add(Vector3 p, float limit, Vector3 along) {
    p = Flat(p);
    // A point that would lead back against the way's direction here is dropped (a turn or a bay close to
    // where the bus stands).
    if (!points_.empty() && along.sqrMagnitude() > 0.0f && Vector3::Dot(p - points_.back(), along) < 0.5f)
        return;
    if (!points_.empty() && Vector3::Distance(points_.back(), p) < 0.05f) {
        limits_.back() = std::min(limits_.back(), limit);
        return;
    }
    along_.push_back(points_.empty() ? 0.0f : along_.back() + Vector3::Distance(points_.back(), p));
    points_.push_back(p);
    limits_.push_back(limit);
}

bool DriveAssist::Setup(std::string& why) {
    *this = DriveAssist();
    const StreetPlan* plan = CityPlan::Current();
    if (!plan) {
        why = "no city in the scene";
        return false;
    }
    bus_ = GameObject::FindWithTag("Player");
    vehicle_ = bus_ ? bus_->GetComponent<VehicleController>() : nullptr;
    if (!vehicle_) {
        why = "no bus in the scene";
        return false;
    }
    indicators_ = bus_->GetComponentInChildren<IndicatorHandling>(true);

    // The bus's size and its axles.
    if (auto* box = bus_->GetComponent<BoxCollider>()) {
        halfLength_ = box->size().z * 0.5f;
        halfWidth_ = box->size().x * 0.5f;
    }
    float front = 0.0f, rear = 0.0f;
    int fronts = 0, rears = 0;
    for (const VehicleController::Wheel& w : vehicle_->wheels) {
        if (w.steered) {
            front += w.position.z;
            ++fronts;
        } else {
            rear += w.position.z;
            ++rears;
        }
    }
    if (fronts > 0 && rears > 0) {
        rearAxle_ = rear / static_cast<float>(rears);
        wheelbase_ = front / static_cast<float>(fronts) - rearAxle_;
    }

    // What may stand in the way: every walking or driving agent, the stop lines and the check posts.
    for (NavMeshAgent* a : FindObjectsOfType<NavMeshAgent>(true)) {
        agents_.emplace_back(a);
        isTraffic_.push_back(a->GetComponentInChildren<TrafficStop>(true) != nullptr);
    }
    for (GameObject* g : GameObject::AllObjects())
        if (g->name().rfind("StopLine", 0) == 0 && !g->isTemplate()) stopLines_.emplace_back(g);
    for (CheckPost* post : FindObjectsOfType<CheckPost>(true)) posts_.emplace_back(post);
    return true;
}

bool DriveAssist::Begin(const std::string& stopName, std::string& why) {
    if (!Setup(why)) return false;
    GameObject* stop = GameObject::Find(stopName);
    if (stop && !stop->GetComponentsInChildren<SchoolBusParking>().empty()) {
        bay_ = stop;
        for (SchoolBusParking* v : stop->GetComponentsInChildren<SchoolBusParking>()) spotVolumes_.emplace_back(v);
        PlanSpot(stop);
        return true;
    }
    Transform* bay = stop ? stop->transform().Find("Bay") : nullptr;
    if (!bay) {
        why = "no active stop by that name with its bay or parking spot";
        return false;
    }
    bay_ = bay->gameObject();
    return PlanStreets(bay->position(), StreetPlan::Snap(bay->eulerAngles().y), why);
}

bool DriveAssist::BeginAt(Vector3 point, int heading, std::string& why) {
    if (!Setup(why)) return false;
    toPoint_ = true;
    return PlanStreets(point, StreetPlan::Snap(static_cast<float>(heading)), why);
}

bool DriveAssist::PlanStreets(Vector3 target, int targetHeading, std::string& why) {
    const StreetPlan* plan = CityPlan::Current();
    // The way over the streets.
    const Transform& t = bus_->transform();
    const Vector3 from = t.position();
    const int heading = StreetPlan::Snap(t.eulerAngles().y);
    std::vector<StreetPlan::Pass> passes;
    if (!plan->Route(from, heading, target, targetHeading, passes)) {
        why = "no way over the streets from the bus to the bay";
        return false;
    }
    const float kerb = plan->kerbLane(), inner = kRightTurnLane, half = plan->halfWidth();
    junctionHalf_ = half;
    // A long bus comes out of a left turn nearer the centre line: its front corner swings further out on
    // the arc (a 12 m bus's swings half a metre over the pavement; a longer one's would meet the posts at
    // the corner or a bridge's railing).
    const float reach = halfLength_ - rearAxle_, radius = half + kLeftTurnExit;
    const float swing = std::sqrt((radius + halfWidth_) * (radius + halfWidth_) + reach * reach) - radius;
    const float leftExit = std::clamp(kLeftTurnSwing - swing, kLeftTurnInnermost, kLeftTurnExit);
    // Longer still, it turns on a wider arc that begins before the junction, whose widest swing keeps
    // inside the kerb line (a wide arc swings furthest well into the new street, where a bridge's railing
    // may begin): the corner of a rear axle's arc of radius R swings sqrt((R + w)^2 + L^2) - R out, which
    // is what the room allows at R = (w^2 + L^2 - room^2) / (2 (room - w)).
    // Its tail swings out the other way, over the kerb it leaves: such an arc begins that much nearer the
    // centre line.
    float leftEarly = 0.0f, leftIn = kerb;
    if (kLeftTurnSwing - swing < kLeftTurnInnermost) {
        const float room = kLeftTurnWideSwing - leftExit;
        const float wide =
            (halfWidth_ * halfWidth_ + reach * reach - room * room) / (2.0f * (room - halfWidth_));
        leftEarly = std::max(0.0f, wide - (half + leftExit));
        const float behind = halfLength_ + rearAxle_, outer = wide + halfWidth_;
        const float tail = std::sqrt(outer * outer + behind * behind) - outer;
        leftIn = std::min(kerb, half - kTailMargin - halfWidth_ - tail);
    }
    const CityMap& city = plan->city();
    const auto lanePoint = [&](Vector3 p, int h, float offset, float ahead) {
        return plan->OnLane(p, h, offset, ahead);
    };
    Add(from, kCruise);
    Add(lanePoint(from, heading, kerb, 8.0f), kCruise, StreetPlan::Direction(heading));
    for (const StreetPlan::Pass& pass : passes) {
        const Vector3 c = city.Junction(pass.i, pass.j), f = StreetPlan::Direction(pass.in);
        std::vector<Vector3> arc;
        Turn turn;
        turn.junction = Flat(c);
        for (const auto& line : stopLines_)
            if (Vector3::Distance(Flat(line->transform().position()), turn.junction) < half + 12.0f)
                turn.lights = true;
        if (pass.out == pass.in) {
            plan->Through(pass.i, pass.j, pass.in, pass.out, kerb, kerb, 0.0f, arc);
            turn.straight = true;
            turn.entry = along_.back() + Vector3::Distance(points_.back(), Flat(arc.front()));
            for (const Vector3& p : arc) Add(p, kCruise, f);
            turn.exit = along_.back();
            turns_.push_back(turn);
            continue;
        }
        turn.left = pass.out == StreetPlan::LeftOf(pass.in);
        if (turn.left) {
            Add(lanePoint(c, pass.in, kerb, -(half + leftEarly + 15.0f)), kCruise, f);
            plan->Through(pass.i, pass.j, pass.in, pass.out, leftIn, leftExit, leftEarly, arc);
            turn.entry = along_.back() + Vector3::Distance(points_.back(), Flat(arc.front()));
            for (const Vector3& p : arc) Add(p, kLeftTurn);
        } else {
            // The arc begins this far before the junction.
            const float early = kRightTurnRadius + kerb - half, begin = half + early;
            Add(lanePoint(c, pass.in, kerb, -(begin + kLaneChangeBefore)), kCruise, f);
            Add(lanePoint(c, pass.in, inner, -(begin + kLaneChangeBefore - kLaneChangeLength)),
                kRightTurn + 2.0f, f);
            plan->Through(pass.i, pass.j, pass.in, pass.out, inner, kerb, early, arc);
            turn.entry = along_.back() + Vector3::Distance(points_.back(), Flat(arc.front()));
            for (const Vector3& p : arc) Add(p, kRightTurn);
            const Vector3 exit = Flat(arc.back()), d = StreetPlan::Direction(pass.out);
            Add(exit + d * 8.0f, kRightTurn + 2.0f);
            Add(lanePoint(exit, pass.out, kerb, 8.0f + kLaneChangeLength), kCruise);
        }
        turn.exit = along_.back();
        turn.signalAt = turn.entry - kSignalBefore - halfLength_;
        turn.offAt = turn.exit + 15.0f;
        turns_.push_back(turn);
    }
    // Into the bay, and on past it so that the steering has somewhere to look.
    const Vector3 bayLine = lanePoint(target, targetHeading, kerb, 0.0f);
    const Vector3 last = StreetPlan::Direction(targetHeading);
    Add(lanePoint(target, targetHeading, kerb, -25.0f), kCruise, last);
    // The doors are offered as the front sensor enters the bay's front end, 3.5 m short of its centre.
    Add(lanePoint(target, targetHeading, kerb, -12.0f), kBayApproach, last);
    Add(bayLine, kBayApproach, last);
    bayAt_ = along_.back();
    Add(lanePoint(target, targetHeading, kerb, 40.0f), kBayApproach, last);
    return true;
}

void DriveAssist::PlanSpot(GameObject* spot) {
    const Transform& t = bus_->transform();
    const Vector3 at = Flat(t.position()), fwd = Flat(t.forward()).normalized();
    const Vector3 centre = Flat(spot->transform().position()), axis = Flat(spot->transform().forward()).normalized();
    float halfSpot = 7.0f;
    if (Transform* front = spot->transform().Find("FrontTrigger"))
        halfSpot = Vector3::Distance(Flat(front->position()), centre) + 1.5f;
    const auto leg = [](bool reverse) {
        Leg l;
        l.reverse = reverse;
        return l;
    };
    const auto put = [](Leg& l, Vector3 p, float limit) {
        l.points.push_back(p);
        l.limits.push_back(limit);
    };
    // Each leg ends where the bus is to stand, and runs on a little so the steering has something to aim at.
    const auto runOn = [&](Leg& l, Vector3 end, Vector3 dir) {
        l.stop = l.points.size() - 1;
        put(l, end + dir * 15.0f, kIntoSpot);
    };
    if (Vector3::Dot(fwd, axis) < -0.3f) {
        // The spot faces away: drive on past its front end, turning to face its way, and back in.
        const Vector3 beyond = centre + axis * (halfSpot + halfLength_ + 5.0f);
        Leg ahead = leg(false);
        put(ahead, at, kCarPark);
        for (const Vector3& p : Curve(at + fwd * 2.0f, fwd, beyond, axis)) put(ahead, p, kCarPark);
        runOn(ahead, beyond, axis);
        Leg back = leg(true);
        put(back, beyond, kIntoSpot);
        put(back, centre, kIntoSpot);
        runOn(back, centre, -axis);
        legs_ = {ahead, back};
    } else {
        // Onto the spot's axis short of it and straight in, first backing out of where the bus stands when
        // the spot lies too far to the side for a turn.
        const Vector3 onAxis = centre - axis * (halfSpot + halfLength_ + 3.0f);
        const Vector3 to = onAxis - at;
        // Room enough: a sideways step along the bus's own heading, or a quarter turn onto the spot's axis.
        const float ahead = Vector3::Dot(to, fwd), side = std::fabs(Vector3::Dot(to, Flat(t.right())));
        const bool room = std::fabs(Vector3::Dot(fwd, axis)) > 0.7f
                              ? ahead >= std::max(12.0f, 2.0f * std::sqrt(kTurnRadius * side))
                              : ahead >= kTurnRadius && Vector3::Dot(to, axis) >= kTurnRadius;
        Vector3 from = at;
        if (!room) {
            Leg out = leg(true);
            from = at - fwd * kBackOut;
            put(out, at, kCarPark);
            put(out, from, kCarPark);
            runOn(out, from, -fwd);
            legs_.push_back(out);
        }
        Leg in = leg(false);
        put(in, from, kCarPark);
        for (const Vector3& p : Curve(from + fwd * 2.0f, fwd, onAxis, axis)) put(in, p, kCarPark);
        put(in, centre - axis * 4.0f, kIntoSpot);
        put(in, centre, kIntoSpot);
        runOn(in, centre, axis);
        legs_.push_back(in);
    }
    StartLeg(0);
}

void DriveAssist::StartLeg(std::size_t index) {
    leg_ = index;
    const Leg& l = legs_[index];
    points_.clear();
    limits_.clear();
    along_.clear();
    for (std::size_t k = 0; k < l.points.size(); ++k) {
        Add(l.points[k], l.limits[k]);
        if (k == l.stop) bayAt_ = along_.back();
    }
    reverse_ = l.reverse;
    segment_ = rearSegment_ = 0;
    // The turns the turn rule will judge on this leg: where the way's heading swings into another of the
    // four directions (backing up, the body faces against the way).
    turns_.clear();
    if (!indicators_) return;
    int direction = indicators_->currentTurnAngle;
    for (std::size_t k = 0; k + 1 < points_.size(); ++k) {
        const Vector3 d = (points_[k + 1] - points_[k]) * (reverse_ ? -1.0f : 1.0f);
        if (d.sqrMagnitude() < 1e-6f) continue;
        const float yaw = std::atan2(d.x, d.z) * kDegrees;
        const int next = indicators_->DirectionOf(yaw < 0.0f ? yaw + 360.0f : yaw, direction);
        const int side = IndicatorHandling::Classify(direction, next);
        direction = next;
        if (side == 0) continue;
        Turn turn;
        turn.carPark = true;
        turn.left = side < 0;
        turn.entry = turn.exit = along_[k];
        turn.signalAt = std::max(0.0f, along_[k] - kSpotSignalBefore);
        turn.offAt = along_[k] + kSpotSignalAfter;
        turns_.push_back(turn);
    }
}

Vector3 DriveAssist::PointAt(float s) const {
    if (points_.empty()) return {};
    if (s <= 0.0f) return points_.front();
    // The distances along the way only grow: the first point at or past s is found by halving.
    const auto first =
        std::partition_point(along_.begin() + 1, along_.end(), [s](float a) { return !(a >= s); });
    for (std::size_t k = static_cast<std::size_t>(first - along_.begin()); k < points_.size(); ++k)
        if (along_[k] >= s) {
            const float l = along_[k] - along_[k - 1];
            return l > 1e-4f ? points_[k - 1] + (points_[k] - points_[k - 1]) * ((s - along_[k - 1]) / l)
                             : points_[k];
        }
    return points_.back();
}

float DriveAssist::Project(Vector3 p, int& segment) const {
    p = Flat(p);
    float best = 1e30f, at = 0.0f;
    int bestSegment = segment;
    const int last = static_cast<int>(points_.size()) - 1;
    for (int k = std::max(0, segment - 1); k < std::min(last, segment + 40); ++k) {
        const Vector3 a = points_[static_cast<std::size_t>(k)], b = points_[static_cast<std::size_t>(k + 1)];
        const Vector3 ab = b - a;
        const float l2 = ab.sqrMagnitude();
        const float u = l2 > 1e-6f ? std::clamp(Vector3::Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        const float d = Vector3::Distance(p, a + ab * u);
        if (d < best - 1e-4f) {
            best = d;
            bestSegment = k;
            at = along_[static_cast<std::size_t>(k)] + std::sqrt(l2) * u;
        }
    }
    segment = bestSegment;
    return at;
}

bool DriveAssist::AmberShowing(const GameObject* line) {
    // The stop line's pole carries the lamps; its signal group, the lamps' looks.
    const Transform* pole = line->transform().parent();
    const Transform* group = pole ? pole->parent() : nullptr;
    const auto* signals = group ? group->gameObject()->GetComponent<SignalsHandling>() : nullptr;
    const Transform* lamps = pole ? pole->GetChild(SignalsHandling::kAmberLamps) : nullptr;
    const Transform* lamp = lamps ? lamps->GetChild(0) : nullptr;
    const auto* look = lamp ? lamp->gameObject()->GetComponent<Renderer>() : nullptr;
    if (!signals || !look || signals->signals_materials.size() <= SignalsHandling::kAmberLit) return false;
    return look->sharedMaterial() == signals->signals_materials[SignalsHandling::kAmberLit];
}

bool DriveAssist::Near(Vector3 p, float from, float to, float& at, float& off) const {
    p = Flat(p);
    off = 1e30f;
    if (points_.size() < 2) return false;
    // Only the stretches between from and to: they lie together, as the distances along the way only grow.
    for (std::size_t k = FirstStretchReaching(from); k + 1 < points_.size(); ++k) {
        if (along_[k] > to) break;
        if (along_[k + 1] < from) continue;
        const Vector3 a = points_[k], ab = points_[k + 1] - a;
        const float l2 = ab.sqrMagnitude();
        const float u = l2 > 1e-6f ? std::clamp(Vector3::Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        const float d = Vector3::Distance(p, a + ab * u);
        const float s = along_[k] + std::sqrt(l2) * u;
        if (d < off && s >= from && s <= to) {
            off = d;
            at = s;
        }
    }
    return off < 1e29f;
}

std::size_t DriveAssist::FirstStretchReaching(float from) const {
    const auto end =
        std::partition_point(along_.begin() + 1, along_.end(), [from](float a) { return a < from; });
    return static_cast<std::size_t>(end - along_.begin()) - 1;
}

DriveAssist::Box DriveAssist::Around(float from, float to, float margin) const {
    Box box;
    if (points_.size() < 2) return box;
    for (std::size_t k = FirstStretchReaching(from); k + 1 < points_.size(); ++k) {
        if (along_[k] > to) break;
        for (const Vector3& q : {points_[k], points_[k + 1]}) {
            box.lo = {std::min(box.lo.x, q.x - margin), 0.0f, std::min(box.lo.z, q.z - margin)};
            box.hi = {std::max(box.hi.x, q.x + margin), 0.0f, std::max(box.hi.z, q.z + margin)};
        }
    }
    return box;
}

float DriveAssist::WantedSpeed(float s, float speed) {
    holdReason_.clear();
    float wanted = kCruise;
    // The limit of the stretch the bus is on: a stretch between two limited points (a turn, the bay)
    // keeps the limit all along.
    if (segment_ + 1 < static_cast<int>(limits_.size()))
        wanted = std::max(limits_[static_cast<std::size_t>(segment_)],
                          limits_[static_cast<std::size_t>(segment_ + 1)]);
    // Speed limits ahead, reached with easy braking.
    const auto behind =
        std::partition_point(along_.begin(), along_.end(), [s](float a) { return a - s < -1.0f; });
    for (std::size_t k = static_cast<std::size_t>(behind - along_.begin()); k < points_.size(); ++k) {
        const float ahead = along_[k] - s;
        if (ahead < -1.0f) continue;
        const float reach = std::sqrt(limits_[k] * limits_[k] + 2.0f * kEasyBraking * std::max(0.0f, ahead));
        wanted = std::min(wanted, reach);
        if (ahead > 120.0f) break;
    }
    const auto stopAt = [&](float where, const std::string& why) {
        const float v = std::sqrt(2.0f * kEasyBraking * std::max(0.0f, where - s));
        if (v < wanted) {
            wanted = v;
            holdReason_ = why;
        }
    };
    stopAt(bayAt_, "");
    const float front = s + halfLength_;
    const float horizon = front + speed * speed / (2.0f * kEasyBraking) + 15.0f;
    // Red lights that can still be stopped for: their stop line lies across the way, facing along it.
    // Amber on a green light means red within the second: the bus goes on if its front is over the line
    // by then, and otherwise stops if it can (decided when the amber first shows).
    // Most stop lines and road users are nowhere near the way ahead: those outside the box around its
    // stretches, with a margin wider than anything heeded beside the way, are passed over without measuring.
    constexpr float kLineBeside = 4.0f;
    const float beside = std::max(kLineBeside, halfWidth_ + std::max(kTrafficBeside, kPedestrianBeside));
    const Box ahead = Around(front - 1.0f, horizon, beside + 0.5f);
    GameObject* holding = nullptr;
    for (const auto& line : stopLines_) {
        if (!line || !line->activeInHierarchy()) continue;
        const Vector3 linePosition = line->transform().position();
        if (!ahead.Holds(linePosition)) continue;
        const bool red = line->CompareTag("Red"), amber = !red && AmberShowing(line.get());
        if (!red && !amber) continue;
        float at = 0.0f, off = 0.0f;
        if (!Near(linePosition, front, horizon, at, off) || off > kLineBeside) continue;
        const Vector3 tangent = (PointAt(at + 1.0f) - PointAt(at - 1.0f)).normalized();
        if (Vector3::Dot(Flat(line->transform().forward()), tangent) < 0.8f) continue;
        // A light that turns red as the bus is upon it is passed; one already waited for is kept to.
        const float room = at - front - kLineGap;
        const bool stoppable = speed * speed <= 2.0f * kHardBraking * std::max(room, 0.01f);
        if (amber && line.get() != amberLine_.get()) {
            amberLine_ = line.get();
            amberStop_ = stoppable && at + kLineCleared - front > speed * SignalsHandling::kAmberSeconds;
        }
        if (amber && !amberStop_) continue;
        if (line.get() != redLine_.get() && !amber && !stoppable) continue;
        holding = line.get();
        stopAt(at - halfLength_ - kLineGap, "a red light");
    }
    redLine_ = holding;
    // A barrier arm not yet open across the way: wait short of it (it lifts as the bus comes near).
    for (const auto& post : posts_) {
        if (!post || !post->gameObject()->activeInHierarchy() || post->isOpen()) continue;
        const auto* box = post->GetComponent<BoxCollider>();
        const Vector3 gate = post->transform().TransformPoint({box ? box->center().x : 0.0f, 0.0f, 0.0f});
        float at = 0.0f, off = 0.0f;
        if (!Near(gate, front - 1.0f, horizon, at, off) || off > 4.0f) continue;
        stopAt(at - halfLength_ - kBarrierGap, "the barrier to lift");
    }
    // A turn is begun only into a clear junction: no vehicle in it, none driving towards it close by
    // (a bus's swinging front reaches over the lanes it turns across). Vehicles standing at their stop
    // lines and those following the bus wait for it. Straight on, only vehicles crossing the bus's way
    // count: those in the junction, and where no lights stand, those about to drive into it (cars wait at
    // the edge of a junction the bus is in, but one already in it drives on).
    for (const Turn& turn : turns_) {
        if (turn.carPark || front > turn.entry + 0.5f || turn.entry - front > 30.0f) continue;
        const Vector3 ahead = (PointAt(turn.entry + 1.0f) - PointAt(turn.entry - 1.0f)).normalized();
        for (std::size_t k = 0; k < agents_.size(); ++k) {
            NavMeshAgent* a = agents_[k].get();
            if (!isTraffic_[k] || !a || !a->gameObject()->activeInHierarchy()) continue;
            const Vector3 p = Flat(a->transform().position()), rel = p - turn.junction;
            const float reach = std::max(std::fabs(rel.x), std::fabs(rel.z));
            const Vector3 v = Flat(a->velocity());
            const bool inside = reach < junctionHalf_ + 0.5f;
            bool coming = reach < junctionHalf_ + 14.0f && Vector3::Dot(v, rel) < -0.5f * reach;
            if (turn.straight) {
                const Vector3 heading =
                    v.sqrMagnitude() > 0.25f ? v.normalized() : Flat(a->transform().forward());
                if (std::fabs(Vector3::Dot(heading, ahead)) > 0.5f) continue;
                coming = coming && !turn.lights && reach < junctionHalf_ + 10.0f;
            }
            if (!inside && !coming) continue;
            const Vector3 fromBus = p - Flat(bus_->transform().position());
            if (Vector3::Dot(fromBus, Flat(bus_->transform().forward())) < 0.0f) continue;
            stopAt(turn.entry - halfLength_ - 1.0f, "traffic at the junction: " + a->gameObject()->name());
        }
    }
    // Vehicles and pedestrians on the way ahead.
    for (std::size_t k = 0; k < agents_.size(); ++k) {
        NavMeshAgent* a = agents_[k].get();
        if (!a || !a->gameObject()->activeInHierarchy() || a->gameObject()->CompareTag("Passenger")) continue;
        float at = 0.0f, off = 0.0f;
        const bool traffic = isTraffic_[k];
        const Vector3 p = a->transform().position();
        if (!ahead.Holds(p)) continue;
        if (!Near(p, front - 1.0f, horizon, at, off)) continue;
        if (off > halfWidth_ + (traffic ? kTrafficBeside : kPedestrianBeside)) continue;
        // Oncoming traffic keeps to its own lanes: waited for only when it is on the bus's own line.
        if (traffic && off > halfWidth_ + kOncomingBeside) {
            const Vector3 tangent = (PointAt(at + 1.0f) - PointAt(at - 1.0f)).normalized();
            if (Vector3::Dot(Flat(a->transform().forward()), tangent) < -0.7f) continue;
        }
        stopAt(at - halfLength_ - (traffic ? kTrafficGap : kPedestrianGap),
               (traffic ? "traffic: " : "a pedestrian: ") + a->gameObject()->name());
    }
    return wanted;
}

DriveAssist::Controls DriveAssist::Step() {
    Controls c;
    if (!bus_ || !vehicle_ || points_.size() < 2) return c;
    const Transform& t = bus_->transform();
    float speed = vehicle_->speed();
    s_ = Project(t.position(), segment_);
    // A leg of a parking manoeuvre ends with the bus at rest at its end; the next begins from there.
    if (leg_ + 1 < legs_.size() && s_ > bayAt_ - 1.5f && std::fabs(speed) < 0.2f) {
        StartLeg(leg_ + 1);
        s_ = Project(t.position(), segment_);
    }
    // Backing up, speeds count the other way: the brake pedal backs the bus, the accelerator holds it.
    const float way = reverse_ ? -1.0f : 1.0f;
    speed *= way;

    // Speed: the pedals against the wanted speed; never the brake near standstill (it would reverse).
    const float wanted = WantedSpeed(s_, speed);
    bool more = false, less = false;
    if (speed < wanted - 0.4f)
        more = true;
    else if (speed > wanted + 0.3f && speed > 0.15f)
        less = true;
    (reverse_ ? c.brake : c.accelerator) = more;
    (reverse_ ? c.accelerator : c.brake) = less;

    // Steering: pure pursuit of a point ahead of the rear axle on the way (behind the bus when backing:
    // the wheels then turn the way the rear is to go).
    const Vector3 rear = t.TransformPoint({0.0f, 0.0f, rearAxle_});
    const float sRear = Project(rear, rearSegment_);
    const float lookahead = reverse_ ? 6.0f : std::clamp(5.0f + 0.6f * std::fabs(speed), 6.0f, 12.0f);
    const Vector3 to = PointAt(sRear + lookahead) - Flat(rear);
    const Vector3 fwd = Flat(t.forward()).normalized() * way, right = Flat(t.right()).normalized();
    const float alpha = std::atan2(Vector3::Dot(to, right), Vector3::Dot(to, fwd));
    const float wantAngle = std::atan2(2.0f * wheelbase_ * std::sin(alpha), lookahead) * kDegrees;
    const float angle = vehicle_->steerAngle();
    if (wantAngle > angle + kSteerDeadband)
        c.right = true;
    else if (wantAngle < angle - kSteerDeadband)
        c.left = true;

    // Indicators: on before each turn, off again if the turn went unjudged. A turn is signalled only once
    // the one before it is behind the bus: a judged turn switches the indicators off.
    float passed = -1e30f;
    for (std::size_t k = 0; k < turns_.size(); ++k) {
        Turn& turn = turns_[k];
        if (turn.straight) continue;
        const bool on =
            indicators_ && (turn.left ? indicators_->left_indicator : indicators_->right_indicator);
        if (!turn.signalled && s_ >= turn.signalAt && s_ < turn.entry && s_ > passed) {
            turn.signalled = true;
            if (!on) (turn.left ? c.tapLeftIndicator : c.tapRightIndicator) = true;
            // The turns behind keep their hands off the indicator now.
            for (std::size_t j = 0; j < k; ++j) turns_[j].cancelled = true;
        } else if (turn.signalled && !turn.cancelled && s_ > turn.offAt) {
            turn.cancelled = true;
            if (on) (turn.left ? c.tapLeftIndicator : c.tapRightIndicator) = true;
        }
        passed = turn.exit + (turn.carPark ? kSpotSignalAfter * 0.4f : 0.0f);
    }
    return c;
}

bool DriveAssist::Arrived() const {
    // A street point is reached once the bus has come to rest on it.
    if (toPoint_) return s_ > bayAt_ - 3.0f && vehicle_ && std::fabs(vehicle_->speed()) < 1.0f;
    if (!bay_) return true;
    for (const auto& v : spotVolumes_)
        if (!v || v->accepted()) return true;
    return false;
}

bool DriveAssist::CannotGoOn(std::string& why) const {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->dialogues) {
        Transform& panels = gm->dialogues->transform();
        for (int i = 0; i < panels.childCount(); ++i)
            if (panels.GetChild(i)->gameObject()->activeSelf()) {
                why = "the panel " + panels.GetChild(i)->gameObject()->name() + " is open";
                return true;
            }
    }
    if (gm && !gm->hasEngineStarted) {
        why = "the engine is off (tap Engine first)";
        return true;
    }
    if (!bus_ || !vehicle_) {
        why = "the bus is gone";
        return true;
    }
    return false;
}

std::string DriveAssist::Describe() const {
    std::ostringstream out;
    out.precision(1);
    out << std::fixed;
    if (bus_) {
        const Vector3 p = bus_->transform().position();
        out << "bus at (" << p.x << ", " << p.z << "), ";
    }
    out << s_ << " of " << bayAt_ << " m to the bay";
    if (vehicle_) out << ", " << vehicle_->speed() << " m/s";
    if (!holdReason_.empty()) out << ", waiting for " << holdReason_;
    return out.str();
}

}  // namespace game
