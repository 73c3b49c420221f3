// The alternating minimap marker of the active stop.

#include "TestSupport.h"
#include "missions/ParkingTarget.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"

namespace game {
namespace {

using platform::GameObject;

// Holds one ParkingTarget with two templates and three stops, one stop more than there are
// templates, so the third call has to come round to the first template again.
class ParkingTargetTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        target = GameObject::Create("EventHandling")->AddComponent<ParkingTarget>();
        for (const char* name : {"Arrow", "Ring"})
            target->target_template.emplace_back(GameObject::CreateTemplate(name));
        for (int i = 0; i < 3; ++i) stops.push_back(GameObject::Create("Marker" + std::to_string(i)));
    }
    // Names of the marker copies that are alive after the frame ends.
    std::vector<std::string> Copies() {
        // The tick lets a copy replaced by SetTarget go away before the objects are listed.
        platform::Engine::Tick(0.02f);
        // Each entry joins the copy's name to its parent's, as in "Ring(Clone)@Marker1", so one
        // comparison checks the template, the stop and that no older copy is left.
        std::vector<std::string> out;
        for (GameObject* g : GameObject::AllObjects())
            if (!g->isDestroyed() && g->name().ends_with("(Clone)"))
                out.push_back(g->name() + "@" + g->transform().parent()->gameObject()->name());
        return out;
    }
    ParkingTarget* target = nullptr;
    std::vector<GameObject*> stops;
};

TEST_F(ParkingTargetTest, TheTwoTemplatesAlternate) {
    target->SetTarget(stops[0]);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Arrow(Clone)@Marker0"}));
    EXPECT_EQ(target->deallocate_index, 0);
    EXPECT_EQ(target->allocate_index, 1);

    target->SetTarget(stops[1]);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Ring(Clone)@Marker1"}));

    target->SetTarget(stops[2]);
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Arrow(Clone)@Marker2"}));
    // Three calls over two templates leave both indices where the first call left them.
    EXPECT_EQ(target->deallocate_index, 0);
    EXPECT_EQ(target->allocate_index, 1);
    // The replaced copies must leave the minimap's list too, not just the scene.
    ASSERT_EQ(platform::Minimap::Markers().size(), 1u);
    EXPECT_EQ(platform::Minimap::Markers()[0].marker->name(), "Arrow(Clone)");
}

}  // namespace
}  // namespace game
