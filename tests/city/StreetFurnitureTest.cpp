// The people and the stop furniture: figures stand on their feet at about a person's height in varied
// looks, legs hang from the hips, seated riders fit a seat, the bay lies flat on the road, and the
// shelter stands on the pavement with its sign where it was asked for.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "city/StreetFurniture.h"

using namespace platform;

namespace game {
namespace {

std::tuple<int, int, int> Key(Color c) {
    return {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
}

TEST(StreetFurnitureTest, FiguresStandOnTheirFeetInVariedLooks) {
    const Color shirt{0.8f, 0.3f, 0.25f, 1};
    std::set<std::tuple<int, int, int>> skins, hair, legs;
    for (unsigned seed = 0; seed < 40; ++seed) {
        const StreetFurniture::PersonLook look = StreetFurniture::LookFor(shirt, seed);
        EXPECT_EQ(look.top, shirt);
        skins.insert(Key(look.skin));
        hair.insert(Key(look.hair));
        legs.insert(Key(look.legs));
        // The same seed gives the same person.
        EXPECT_EQ(StreetFurniture::LookFor(shirt, seed).hair, look.hair);
    }
    EXPECT_GE(skins.size(), 3u);
    EXPECT_GE(hair.size(), 3u);
    EXPECT_GE(legs.size(), 3u);

    const StreetFurniture::PersonLook look = StreetFurniture::LookFor(shirt, 7);
    const auto whole = StreetFurniture::Person(look).Finish("Person");
    EXPECT_NEAR(whole->bounds().min().y, 0.0f, 0.01f) << "feet on the ground";
    EXPECT_GT(whole->bounds().max().y, 1.6f);
    EXPECT_LT(whole->bounds().max().y, 1.9f);
    EXPECT_LT(whole->bounds().size().x, 0.8f) << "no wider than a person";
    std::set<std::tuple<int, int, int>> colours;
    for (const Color& c : whole->colors()) colours.insert(Key(c));
    EXPECT_GE(colours.size(), 3u) << "clothes, skin and hair";

    // Without legs the figure starts at the hips; a leg reaches from the hip to the ground.
    const auto upper = StreetFurniture::Person(look, false).Finish("Upper");
    EXPECT_GT(upper->bounds().min().y, StreetFurniture::kHipHeight - 0.4f);
    const auto leg = StreetFurniture::Leg(look).Finish("Leg");
    EXPECT_NEAR(leg->bounds().max().y, 0.0f, 0.01f);
    EXPECT_NEAR(leg->bounds().min().y, -StreetFurniture::kHipHeight, 0.01f);

    const auto seated = StreetFurniture::SeatedPerson(look).Finish("Seated");
    EXPECT_GT(seated->bounds().max().y, 0.8f);
    EXPECT_LT(seated->bounds().max().y, 1.2f);
    EXPECT_LT(seated->bounds().min().y, -0.3f) << "lower legs reach toward the floor";
}

TEST(StreetFurnitureTest, TheBayLiesOnTheRoadAndTheShelterOnThePavement) {
    const auto bay = StreetFurniture::BayMarkings(3.0f, 20.0f);
    EXPECT_GE(bay->bounds().min().y, 0.0f) << "never under the road";
    EXPECT_LT(bay->bounds().max().y, 0.02f) << "paint, not a kerb";
    EXPECT_GE(bay->bounds().size().x, 3.0f);
    EXPECT_GE(bay->bounds().size().z, 20.0f);
    bool yellow = false;
    for (const Color& c : bay->colors()) yellow = yellow || (c.r > 0.9f && c.g > 0.7f && c.b < 0.3f);
    EXPECT_TRUE(yellow);

    const Vector3 size{1.0f, 2.6f, 4.5f};
    const auto shelter = StreetFurniture::Shelter(size, -3.0f, -9.5f);
    EXPECT_NEAR(shelter->bounds().min().y, -size.y * 0.5f, 0.01f) << "on the pavement";
    // The sign (a disc of 0.3 m radius on its post) stands where it was put.
    EXPECT_NEAR(shelter->bounds().min().x, -3.3f, 0.05f);
    EXPECT_NEAR(shelter->bounds().min().z, -9.5f, 0.1f);
    EXPECT_GT(shelter->bounds().max().y, size.y * 0.5f - 0.01f);
}

}  // namespace
}  // namespace game
