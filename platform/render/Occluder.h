#pragma once
// Marks a solid box of its object, in the object's own space (a house's walls): a camera leaves out what
// lies wholly behind such boxes (see OcclusionMap). Only what cannot be seen through belongs here; the box
// must lie inside what the object draws, or things behind its edges would go missing.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Occluder : public Component {
public:
    Bounds box{Vector3::zero(), Vector3::one()};
};

}  // namespace platform
