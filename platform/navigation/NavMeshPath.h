#pragma once
// The result of a path query: the corner points from start to end (the straight path through the
// polygons found) and whether the end was reached. Reuse one object for repeated queries.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class NavMeshPathStatus {
    PathComplete,  // the corners end at the requested end point
    PathPartial,   // the end cannot be reached; the corners end at the closest reachable point
    PathInvalid,   // no path: start or end is off the mesh for the areas allowed; no corners
};

class NavMeshPath {
public:
    // Corner points in world space, start first; empty when the status is PathInvalid.
    const std::vector<Vector3>& corners() const { return corners_; }
    NavMeshPathStatus status() const { return status_; }
    // Empties the corner list and marks the path invalid.
    void ClearCorners() {
        corners_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMesh;
    std::vector<Vector3> corners_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

}  // namespace platform
