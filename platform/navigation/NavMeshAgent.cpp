/*
 * Walks a game object over the navigation mesh as an agent of Detour's crowd. Attach finds a mesh
 * point and takes a crowd index; SetDestination has Plan write a route straight into the agent's
 * corridor. Around each crowd step, BeforeCrowdUpdate passes in outside moves, stops and settings,
 * and AfterCrowdUpdate detects arrival and writes the transform. Near the goal the code steers by
 * velocity requests instead of leaving it to the crowd. The shared state is rt_: a crowdIndex
 * below 0 means the agent is not in the crowd, and Plan, PlaceAt and Halt must not be called then.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshWorld.h"

namespace platform {

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is handed to Detour as three floats");

namespace {

// Closer than this to the goal (beyond the stopping distance) counts as arrived.
constexpr float kArriveEpsilon = 0.01f;
// A horizontal change of the object's position larger than this was made by other code.
constexpr float kMoveTolerance = 0.01f;
// A destination this close to the current one keeps the route.
constexpr float kSameDestination = 0.001f;
// The crowd's corridor holds this many polygons; longer routes are extended by the crowd as it goes.
constexpr int kCorridorPolys = 256;

const float* F(const Vector3& v) {
    return &v.x;
}
float* F(Vector3& v) {
    return &v.x;
}
Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}
// Height is left out, so slopes and baseOffset do not affect the arrival and movement checks.
float Dist2D(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

dtCrowdAgent* CrowdAgent(int idx) {
    return NavMeshWorld::Get().crowd()->getEditableAgent(idx);
}

// Clears the current, the adjusted and the desired velocity together, so the agent stops at once
// instead of slowing down within its acceleration limit.
void ZeroVelocity(dtCrowdAgent* ag) {
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->desiredSpeed = 0.0f;
}

// A velocity request takes the agent out of target following: targetState is no longer VALID, and
// the crowd stops steering along the corridor until Plan sets it again.
void StandStill(int idx) {
    const float zero[3] = {0, 0, 0};
    NavMeshWorld::Get().crowd()->requestMoveVelocity(idx, zero);
}

}  // namespace

// IfExists keeps the destructor from creating a new world when the old one is already gone.
NavMeshAgent::~NavMeshAgent() {
    // Objects removed without callbacks (a world reset) still leave the crowd.
    if (rt_.registered)
        if (NavMeshWorld* w = NavMeshWorld::IfExists()) {
            Detach();
            w->Unregister(this);
        }
}

// The forced attempt skips the check that holds back repeated tries at the same spot.
void NavMeshAgent::OnEnable() {
    NavMeshWorld::Get().Register(this);
    rt_.registered = true;
    Attach(true);
}

// ResetPath comes first because it clears the velocity through the crowd index, which Detach gives
// up.
void NavMeshAgent::OnDisable() {
    ResetPath();
    Detach();
    NavMeshWorld::Get().Unregister(this);
    rt_.registered = false;
}

// Puts the agent on the nearest polygon its area mask allows, or leaves it out of the crowd when
// there is none. Without a given point it starts from the object's position less baseOffset.
void NavMeshAgent::Attach(bool force, const Vector3* at) {
    NavMeshWorld& w = NavMeshWorld::Get();
    if (!w.crowd() || rt_.crowdIndex >= 0) return;
    const Vector3 p = at ? *at : transform().position() - Vector3::up() * baseOffset;
    // BeforeCrowdUpdate asks again while the agent is off the mesh. Another search is made only
    // after the mesh version has changed or the point has moved by at least 0.01 m.
    if (!force && rt_.lastAttachVersion == w.meshVersion() &&
        Vector3::Distance(p, rt_.lastAttachTry) < kMoveTolerance)
        return;
    rt_.lastAttachVersion = w.meshVersion();
    rt_.lastAttachTry = p;

    dtQueryFilter filter;
    w.MakeFilter(areaMask, filter);
    dtPolyRef ref = 0;
    Vector3 nearest;
    w.query()->findNearestPoly(F(p), NavMeshWorld::kQueryExtents, &filter, &ref, F(nearest));
    if (!ref) return;

    const int slot = w.AcquireFilterSlot(areaMask);
    rt_.filterSlot = slot;
    rt_.filterMask = areaMask;
    dtCrowdAgentParams params{};
    // Provisional sizes: SyncParameters sends the real ones, but it needs the crowd index, which
    // is known only after adding.
    params.radius = 0.1f;
    params.height = 1.0f;
    params.queryFilterType = static_cast<unsigned char>(slot);
    const int idx = w.AddCrowdAgent(F(nearest), params);
    // The filter slot was taken before the agent was added, so a failed add has to give it back.
    if (idx < 0) {
        w.ReleaseFilterSlot(slot);
        rt_.filterSlot = -1;
        return;
    }
    rt_.crowdIndex = idx;
    dtCrowdAgent* ag = CrowdAgent(idx);
    ag->corridor.reset(ref, F(nearest));
    dtVcopy(ag->npos, F(nearest));
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    StandStill(idx);
    rt_.finalApproach = false;
    rt_.halted = isStopped;
    rt_.previousPosition = nearest;
    // Stores the object's own position, not the mesh point. Otherwise an object standing 1 m
    // beside the mesh would look as if other code had moved it.
    rt_.lastWritten = transform().position();
    rt_.remainingFrame = -1;
    SyncParameters();
    // Detach leaves hasRoute and destination alone, so an agent attached again plans the same
    // journey from its new place.
    if (rt_.hasRoute && !Plan()) rt_.hasRoute = false;
}

// May be called repeatedly: the index and the slot are set to -1 once given up. The index is
// cleared even when the crowd itself is gone.
void NavMeshAgent::Detach() {
    NavMeshWorld* w = NavMeshWorld::IfExists();
    if (!w) return;
    if (rt_.crowdIndex >= 0 && w->crowd()) w->crowd()->removeAgent(rt_.crowdIndex);
    rt_.crowdIndex = -1;
    if (rt_.filterSlot >= 0) w->ReleaseFilterSlot(rt_.filterSlot);
    rt_.filterSlot = -1;
    rt_.finalApproach = false;
}

// Copies the public settings to the crowd. It runs before each crowd step for an attached agent,
// so a changed speed or radius takes effect without further calls.
void NavMeshAgent::SyncParameters() {
    if (rt_.crowdIndex < 0) return;
    const bool driving = moving() && speed > 0.0f;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, radius);
    p.height = std::max(0.01f, height);
    p.maxAcceleration = std::max(0.0f, acceleration);
    // A halted agent keeps its corridor (its route) and simply has nowhere to go at speed 0.
    p.maxSpeed = driving ? std::max(0.0f, speed) : 0.0f;
    // Both ranges grow with the agent: a radius of 0.4 gives 4.8 for neighbours and walls, and 12
    // for shortening the path.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (obstacleAvoidance && driving) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    // A slot of -1 would turn into 255 in an unsigned char, hence the floor at 0.
    p.queryFilterType = static_cast<unsigned char>(std::max(0, rt_.filterSlot));
    p.userData = this;
    NavMeshWorld::Get().crowd()->updateAgentParameters(rt_.crowdIndex, &p);
}

// Moves the agent to the mesh point nearest to point, or changes nothing and returns false when
// none is in reach. Any corridor is lost, so a caller that wants the route to go on must call Plan
// afterwards.
bool NavMeshAgent::PlaceAt(Vector3 point, bool keepVelocity) {
    NavMeshWorld& w = NavMeshWorld::Get();
    dtQueryFilter filter;
    w.MakeFilter(areaMask, filter);
    dtPolyRef ref = 0;
    Vector3 nearest;
    w.query()->findNearestPoly(F(point), NavMeshWorld::kQueryExtents, &filter, &ref, F(nearest));
    if (!ref) return false;
    dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);
    ag->corridor.reset(ref, F(nearest));
    // The stored walls, corners and neighbours belong to the old place and must not steer the
    // agent at the new one.
    ag->boundary.reset();
    dtVcopy(ag->npos, F(nearest));
    ag->topologyOptTime = 0.0f;
    ag->ncorners = 0;
    ag->nneis = 0;
    if (!keepVelocity) ZeroVelocity(ag);
    // The corridor is gone; until a route is planned again the agent stands.
    StandStill(rt_.crowdIndex);
    rt_.finalApproach = false;
    rt_.previousPosition = nearest;
    rt_.remainingFrame = -1;
    return true;
}

// Searches the route at once and writes it into the corridor, rather than queueing a request with
// the crowd, so status and goal are known on return. On failure the route is dropped and the agent
// stands.
bool NavMeshAgent::Plan() {
    NavMeshWorld& w = NavMeshWorld::Get();
    dtNavMeshQuery* q = w.query();
    dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);
    dtQueryFilter filter;
    w.MakeFilter(areaMask, filter);
    rt_.finalApproach = false;
    rt_.arrived = false;
    rt_.remainingFrame = -1;

    const auto fail = [&] {
        rt_.hasRoute = false;
        rt_.status = NavMeshPathStatus::PathInvalid;
        StandStill(rt_.crowdIndex);
        return false;
    };
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    // The current polygon may no longer be allowed, for instance after areaMask changed; the agent
    // then starts from the nearest one that is.
    if (!startRef || !q->isValidPolyRef(startRef, &filter)) {
        float nearest[3];
        q->findNearestPoly(ag->npos, NavMeshWorld::kQueryExtents, &filter, &startRef, nearest);
        if (!startRef) return fail();
        ag->corridor.reset(startRef, nearest);
        dtVcopy(ag->npos, nearest);
    }
    dtPolyRef endRef = 0;
    Vector3 endPos;
    q->findNearestPoly(F(rt_.destination), NavMeshWorld::kQueryExtents, &filter, &endRef, F(endPos));
    if (!endRef) return fail();

    std::vector<dtPolyRef>& polys = w.pathBuffer();
    int n = 0;
    if (dtStatusFailed(q->findPath(startRef, endRef, ag->npos, F(endPos), &filter, polys.data(), &n,
                                   NavMeshWorld::kMaxPathPolys)) ||
        n == 0)
        return fail();
    const bool partial = polys[n - 1] != endRef;
    Vector3 goal = endPos;
    if (partial) q->closestPointOnPoly(polys[n - 1], F(endPos), F(goal), nullptr);
    // A route of 300 polygons is cut to its first 256. The corridor then ends in polys[255], at
    // the point nearest the destination, while targetRef names polys[299] and the goal stays the
    // real end.
    const int kept = std::min(n, kCorridorPolys);
    Vector3 corridorEnd = goal;
    if (kept < n) q->closestPointOnPoly(polys[kept - 1], F(endPos), F(corridorEnd), nullptr);

    ag->corridor.setCorridor(F(corridorEnd), polys.data(), kept);
    ag->boundary.reset();
    ag->partial = partial;
    // The crowd extends a cut corridor toward targetRef; a partial route ends where it ends.
    ag->targetRef = polys[n - 1];
    dtVcopy(ag->targetPos, F(goal));
    // Undoes the velocity mode StandStill may have left, so the crowd follows the corridor again.
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetPathqRef = DT_PATHQ_INVALID;
    // Corners are found now because BeforeCrowdUpdate and remainingDistance may read them before
    // the crowd's next step refreshes them.
    ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                            DT_CROWDAGENT_MAX_CORNERS, q, &filter);
    // The goal is the reachable point on the mesh; rt_.destination keeps the point that was asked
    // for.
    rt_.goal = goal;
    rt_.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    rt_.hasRoute = true;
    return true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!isActiveAndEnabled()) return false;
    if (rt_.crowdIndex < 0) Attach(false);
    if (rt_.crowdIndex < 0) return false;
    // Asking for the same point again, even each frame, costs no search. It also leaves an agent
    // that has arrived as it is.
    if (rt_.hasRoute && Vector3::Distance(target, rt_.destination) < kSameDestination) return true;
    rt_.destination = target;
    return Plan();
}

Vector3 NavMeshAgent::destination() const {
    return rt_.hasRoute ? rt_.destination : nextPosition();
}

// Takes a point on the mesh, so baseOffset is not subtracted here but added when the transform is
// written. The route is dropped even if no mesh is found near the point.
bool NavMeshAgent::Warp(Vector3 position) {
    if (!isActiveAndEnabled()) return false;
    if (!NavMeshWorld::Get().crowd()) return false;
    ResetPath();
    if (rt_.crowdIndex < 0) {
        Attach(true, &position);
        if (rt_.crowdIndex < 0) return false;
    } else if (!PlaceAt(position, false)) {
        return false;
    }
    // A time of 0 moves the object without turning it.
    WriteTransform(0.0f);
    return true;
}

void NavMeshAgent::ResetPath() {
    rt_.hasRoute = false;
    rt_.arrived = false;
    rt_.finalApproach = false;
    rt_.status = NavMeshPathStatus::PathInvalid;
    rt_.remainingFrame = -1;
    if (rt_.crowdIndex < 0) return;
    ZeroVelocity(CrowdAgent(rt_.crowdIndex));
    StandStill(rt_.crowdIndex);
    SyncParameters();
}

// The corridor is kept so the walk can resume. In the final approach the last requested velocity
// would otherwise stay in force, so it is replaced by zero.
void NavMeshAgent::Halt() {
    ZeroVelocity(CrowdAgent(rt_.crowdIndex));
    if (rt_.finalApproach) StandStill(rt_.crowdIndex);
}

void NavMeshAgent::BeforeCrowdUpdate(float dt) {
    if (rt_.crowdIndex < 0) Attach(false);
    if (rt_.crowdIndex < 0) return;
    dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);

    if (updatePosition) {
        const Vector3 p = transform().position();
        // The transform should still be where WriteTransform left it; a horizontal difference
        // above 0.01 m means other code moved the object. A change in height alone is not noticed
        // and is overwritten by the next write.
        if (Dist2D(p, rt_.lastWritten) > kMoveTolerance) {
            if (PlaceAt(p - Vector3::up() * baseOffset, true) && rt_.hasRoute && !rt_.arrived) Plan();
            // Recorded even when PlaceAt found no mesh: the agent then stays where it was, and the
            // next write brings the object back to it.
            rt_.lastWritten = p;
        }
    }
    if (areaMask != rt_.filterMask) {
        NavMeshWorld& w = NavMeshWorld::Get();
        w.ReleaseFilterSlot(rt_.filterSlot);
        rt_.filterSlot = w.AcquireFilterSlot(areaMask);
        rt_.filterMask = areaMask;
        if (rt_.hasRoute && !rt_.arrived) Plan();
    }
    // The halted flag makes Halt run once per stop, not in each step.
    if (isStopped && !rt_.halted) {
        rt_.halted = true;
        Halt();
    } else if (!isStopped) {
        rt_.halted = false;
    }

    if (moving()) {
        // The next corner must be an end, and the corridor must reach the route's last polygon: a
        // corridor cut short has an end corner too, but not at the goal.
        if (!rt_.finalApproach && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
            (ag->cornerFlags[0] & DT_STRAIGHTPATH_END) && ag->corridor.getLastPoly() == ag->targetRef) {
            // The end is in plain sight: take over from the crowd's own slow-down, which crawls the last
            // stretch, and brake from the current speed instead.
            const float v = dtVlen(ag->vel);
            // The distance needed to stop: at 4 m/s with an acceleration of 8 it is 16 / 16 = 1 m.
            // With a stopping distance of 0 and a radius of 0.5, the approach then starts 1.5 m
            // from the goal.
            const float braking = autoBraking && acceleration > 0.0f ? v * v / (2.0f * acceleration) : 0.0f;
            const float range = std::max(2.0f * radius, braking + stoppingDistance + 0.5f);
            if (Dist2D(V(ag->npos), rt_.goal) <= range) rt_.finalApproach = true;
        }
        if (rt_.finalApproach) {
            const Vector3 pos = V(ag->npos);
            const float left = std::max(0.0f, Dist2D(pos, rt_.goal) - stoppingDistance);
            float want = std::max(0.0f, speed);
            // The highest speed from which the agent can still stop in the distance left: 1 m at
            // an acceleration of 8 allows 4 m/s.
            if (autoBraking && acceleration > 0.0f)
                want = std::min(want, std::sqrt(2.0f * acceleration * left));
            // Keeps one step from going past the stopping point: 0.02 m left in a 0.02 s step
            // allows 1 m/s. dt must be above 0.
            want = std::min(want, left / dt);
            const Vector3 dir = Vector3{rt_.goal.x - pos.x, 0.0f, rt_.goal.z - pos.z}.normalized();
            const Vector3 vel = dir * want;
            NavMeshWorld::Get().crowd()->requestMoveVelocity(rt_.crowdIndex, F(vel));
        }
    }
    // Taken after any move made above, so the pass check in AfterCrowdUpdate covers just the
    // crowd's own step.
    rt_.previousPosition = V(ag->npos);
    SyncParameters();
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
    if (rt_.crowdIndex < 0) return;
    dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);
    rt_.remainingFrame = -1;
    if (moving() && rt_.finalApproach) {
        const Vector3 now = V(ag->npos);
        const float reach = stoppingDistance + kArriveEpsilon;
        bool arrived = Dist2D(now, rt_.goal) <= reach;
        if (!arrived) {
            // A fast agent may pass the goal within one step: stop it where it came closest.
            const Vector3 from = rt_.previousPosition;
            const float sx = now.x - from.x, sz = now.z - from.z;
            const float len2 = sx * sx + sz * sz;
            // A step of almost no length has no direction to project on, and len2 is the divisor
            // below.
            if (len2 > 1e-12f) {
                // The share of the step at which the agent was nearest the goal. Going from x = 0
                // to x = 1 past a goal at x = 0.6 gives 0.6, and the agent is put back there.
                const float t =
                    std::clamp(((rt_.goal.x - from.x) * sx + (rt_.goal.z - from.z) * sz) / len2, 0.0f, 1.0f);
                const Vector3 closest = Vector3::Lerp(from, now, t);
                if (Dist2D(closest, rt_.goal) <= reach) {
                    arrived = true;
                    PlaceAt(closest, false);
                }
            }
        }
        if (arrived) {
            // hasRoute stays true after arrival, so hasPath() and destination() still answer for
            // the finished route.
            rt_.arrived = true;
            rt_.finalApproach = false;
            ZeroVelocity(ag);
            StandStill(rt_.crowdIndex);
            SyncParameters();
        }
    }
    WriteTransform(dt);
}

void NavMeshAgent::WriteTransform(float dt) {
    if (rt_.crowdIndex < 0) return;
    const dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);
    if (updatePosition) {
        transform().setPosition(V(ag->npos) + Vector3::up() * baseOffset);
        // Read back from the transform so the next check compares like with like, including any
        // rounding under a parent.
        rt_.lastWritten = transform().position();
    }
    if (updateRotation && dt > 0.0f) {
        const Vector3 flat{ag->vel[0], 0.0f, ag->vel[2]};
        // At 0.05 m/s or less the direction means little, so the object keeps its facing.
        if (flat.magnitude() > 0.05f) {
            const Quaternion facing = Quaternion::LookRotation(flat.normalized());
            transform().setRotation(
                Quaternion::RotateTowards(transform().rotation(), facing, angularSpeed * dt));
        }
    }
}

// The result is kept for the frame; whatever changes the route or the position sets remainingFrame
// to -1 to force a new sum.
float NavMeshAgent::remainingDistance() const {
    if (rt_.crowdIndex < 0 || !rt_.hasRoute) return 0.0f;
    if (rt_.remainingFrame == Time::frameCount()) return rt_.remainingCache;
    const dtCrowdAgent* ag = CrowdAgent(rt_.crowdIndex);
    const Vector3 pos = V(ag->npos);
    float d = 0.0f;
    if (rt_.arrived || rt_.finalApproach || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        d = Vector3::Distance(pos, rt_.goal);
    } else if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // The known corners reach the end of the corridor, so adding up the legs between them is
        // enough.
        Vector3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vector3 c = V(&ag->cornerVerts[i * 3]);
            d += Vector3::Distance(prev, c);
            prev = c;
        }
    } else {
        NavMeshWorld& w = NavMeshWorld::Get();
        // Room for 512 points of three floats, matching the limit passed to the query. If the
        // query gives no points, the sum is the straight line to the goal.
        static thread_local std::vector<float> points(kCorridorPolys * 3 * 2);
        int count = 0;
        w.query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                    ag->corridor.getPathCount(), points.data(), nullptr, nullptr, &count,
                                    kCorridorPolys * 2);
        Vector3 prev = pos;
        for (int i = 0; i < count; ++i) {
            const Vector3 c = V(&points[i * 3]);
            d += Vector3::Distance(prev, c);
            prev = c;
        }
        // A cut corridor: count the rest as the straight line to the goal.
        d += Vector3::Distance(prev, rt_.goal);
    }
    rt_.remainingFrame = Time::frameCount();
    rt_.remainingCache = d;
    return d;
}

bool NavMeshAgent::hasPath() const {
    return rt_.hasRoute;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return rt_.hasRoute ? rt_.status : NavMeshPathStatus::PathInvalid;
}

Vector3 NavMeshAgent::velocity() const {
    if (rt_.crowdIndex < 0) return {};
    return V(CrowdAgent(rt_.crowdIndex)->vel);
}

// The crowd's position lies on the mesh, without baseOffset; off the mesh the object's own
// position is returned, offset included.
Vector3 NavMeshAgent::nextPosition() const {
    if (rt_.crowdIndex < 0) return gameObject() ? transform().position() : Vector3{};
    return V(CrowdAgent(rt_.crowdIndex)->npos);
}

bool NavMeshAgent::isOnNavMesh() const {
    return rt_.crowdIndex >= 0 && CrowdAgent(rt_.crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

}  // namespace platform
