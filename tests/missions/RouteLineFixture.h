#pragma once
// A small navigation mesh for the route lines: a start pad (area 0) from which four dead-end lanes run
// north, one per lane area 4 to 7, each ending at an objective. The bus stands on the pad; the line
// template sits on the GameManager; ShowPath and ShowGoldenPath tests share it.

#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "vehicle/IndicatorHandling.h"
#include "vehicle/VehicleManager.h"

namespace game {

class RouteLineFixture : public GameTest {
protected:
    static constexpr float kFrame = 0.02f;
    // Lane x positions, for areas 4, 5, 6, 7.
    static constexpr float kLaneX[4] = {-30.0f, -10.0f, 10.0f, 30.0f};
    static constexpr float kLaneEndZ = 55.0f;

    void SetUp() override {
        GameTest::SetUp();
        using platform::NavMeshBuildSource;
        std::vector<NavMeshBuildSource> sources = {NavMeshBuildSource::Quad({0, 0, -10}, 100, 21, 0)};
        for (int lane = 0; lane < 4; ++lane)
            sources.push_back(NavMeshBuildSource::Quad({kLaneX[lane], 0, 30}, 6, 61, 4 + lane));
        ASSERT_TRUE(platform::NavMesh::Bake(sources));

        platform::ActivationHold hold;
        template_ = platform::GameObject::CreateTemplate("PathLine");
        auto* line = template_->AddComponent<platform::LineRenderer>();
        line->setSharedMaterial(std::make_shared<platform::Material>("Ribbon"));

        bus_ = platform::GameObject::Create("Bus");
        bus_->setTag("Player");
        bus_->transform().setPosition({0, 0, -10});
        sensor_ =
            platform::GameObject::Create("Sensor", &bus_->transform())->AddComponent<IndicatorHandling>();
        sensor_->setEnabled(false);  // only its road flag is used here
        platform::GameObject* startPoint = platform::GameObject::Create("StartPoint");
        startPoint->transform().setPosition({0, 0, -10});

        platform::GameObject* events = platform::GameObject::Create("EventHandling");
        manager_ = events->AddComponent<GameManager>();
        manager_->setEnabled(false);  // only its line template and heading are used here
        manager_->pathLineRenderer = line;
        auto* vehicles = events->AddComponent<VehicleManager>();
        vehicles->vehicles = {bus_};
        vehicles->vehicle_position = {startPoint};

        for (int lane = 0; lane < 4; ++lane) {
            objective_[lane] = platform::GameObject::Create("Stop" + std::to_string(lane));
            objective_[lane]->transform().setPosition({kLaneX[lane], 0, kLaneEndZ});
        }
    }

    // A route component on an inactive child of objective lane, for the test to set up and then activate.
    template <class T>
    T* Route(int lane, platform::Vector3 localPosition = {0, 0, 0}) {
        platform::GameObject* g = platform::GameObject::Create("Route", &objective_[lane]->transform());
        g->SetActive(false);
        g->transform().setLocalPosition(localPosition);
        return g->AddComponent<T>();
    }

    // The live copies of the line template.
    static std::vector<platform::LineRenderer*> Ribbons() {
        std::vector<platform::LineRenderer*> out;
        for (platform::GameObject* g : platform::GameObject::AllObjects())
            if (g->name() == "PathLine(Clone)")
                if (auto* l = g->GetComponent<platform::LineRenderer>()) out.push_back(l);
        return out;
    }
    static platform::Vector3 First(const platform::LineRenderer& l) { return l.GetPosition(0); }
    static platform::Vector3 Last(const platform::LineRenderer& l) {
        return l.GetPosition(l.positionCount() - 1);
    }
    static float FlatDistance(platform::Vector3 a, platform::Vector3 b) {
        return platform::Vector2::Distance({a.x, a.z}, {b.x, b.z});
    }

    platform::GameObject* template_ = nullptr;
    platform::GameObject* bus_ = nullptr;
    IndicatorHandling* sensor_ = nullptr;
    GameManager* manager_ = nullptr;
    platform::GameObject* objective_[4] = {};
};

}  // namespace game
