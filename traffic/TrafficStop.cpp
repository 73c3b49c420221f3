#include "traffic/TrafficStop.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

void TrafficStop::Start() {
    Transform* vehicle = transform().parent();
    if (!vehicle) return;
    agent = vehicle->gameObject()->GetComponent<NavMeshAgent>();
    if (Transform* wheels = vehicle->GetChild(1)) {
        tyres.assign(4, nullptr);
        for (int i = 0; i < 4; ++i)
            if (Transform* t = wheels->GetChild(i)) tyres[static_cast<std::size_t>(i)] = t->gameObject();
    }
}

void TrafficStop::Update() {
    if (check) return;
    for (const auto& tyre : tyres)
        if (tyre) tyre->transform().Rotate(Vector3::right(), kTyreTurn, Transform::Space::Self);
}

void TrafficStop::OnTriggerEnter(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->CompareTag("Traffic")) {
        StopTraffic();
    } else if (g->CompareTag("PlayerBody") && !check) {
        StopTraffic();
        StartCoroutine(StartTimer());
    }
}

void TrafficStop::OnTriggerExit(Collider& other) {
    GameObject* g = other.gameObject();
    if (g->CompareTag("Traffic") || g->CompareTag("PlayerBody")) ResumeTraffic();
}

void TrafficStop::StopTraffic() {
    check = true;
    if (agent) agent->isStopped = true;
}

void TrafficStop::ResumeTraffic() {
    check = false;
    if (agent) agent->isStopped = false;
}

Routine TrafficStop::StartTimer() {
    startTime = Time::time();
    co_await WaitUntil([this] { return startTime + maxWaitTime <= Time::time(); });
    ResumeTraffic();
    startTime = Time::time();
    co_await WaitUntil([this] { return startTime + timeToReset <= Time::time(); });
    check = true;
}

}  // namespace game
