#pragma once
// Low-poly looks of the people and the stop furniture: figures with a body, a head, hair and clothes in
// varied colours; the shelter with its roof, glass, bench and stop sign; and the painted bay. Each look is
// one vertex-coloured mesh (drawn with a white material). Sizes in metres; +z is where a figure faces.

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "city/LowPolyMesh.h"

namespace game {

class StreetFurniture {
public:
    struct PersonLook {
        platform::Color top;   // shirt or coat
        platform::Color legs;  // trousers (or tights under a dress)
        platform::Color skin;
        platform::Color hair;
        platform::Color shoes;
        bool dress = false;
        bool bag = false;
        platform::Color bagColour;
    };
    // Height of the hips above the feet, where a leg hangs from.
    static constexpr float kHipHeight = 0.84f;
    // Sideways distance of each leg from the middle.
    static constexpr float kLegSpacing = 0.095f;

    // A look wearing top, the rest (skin, hair, legs, shoes, a dress or a bag) picked by seed.
    static PersonLook LookFor(platform::Color top, unsigned seed);
    // A standing figure about 1.72 m tall, feet at the origin; without the legs when they move on their own.
    static LowPolyMesh Person(const PersonLook& look, bool withLegs = true);
    // One leg, hanging from the hip at the origin down to the foot.
    static LowPolyMesh Leg(const PersonLook& look);
    // A seated figure from the seat up, the seat at the origin.
    static LowPolyMesh SeatedPerson(const PersonLook& look);

    // A shelter of the given outer size centred on the origin, open toward -x (the road), and the bus
    // stop sign on a post standing at x = signX, z = signZ (measured from the shelter's centre).
    static std::shared_ptr<platform::Mesh> Shelter(platform::Vector3 size, float signX, float signZ);
    // The painted bay on the road: a yellow frame of width x length with hatching and "BUS" written along
    // it, lying on y = 0, centred on the origin, read from -z.
    static std::shared_ptr<platform::Mesh> BayMarkings(float width, float length);
};

}  // namespace game
