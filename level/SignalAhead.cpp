#include "level/SignalAhead.h"

#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace game {

void SignalAhead::FindLines() {
    found_ = true;
    lines_.clear();
    for (const char* tag : {"Red", "Green"})
        for (GameObject* line : GameObject::FindGameObjectsWithTag(tag)) lines_.emplace_back(line);
    bus_ = Ref<GameObject>(GameObject::FindWithTag("Player"));
}

float SignalAhead::RedLineAhead() {
    if (!found_ || !bus_) FindLines();
    GameObject* bus = bus_.get();
    if (!bus) return -1.0f;
    const Vector3 at = bus->transform().position();
    const Vector3 heading = bus->transform().forward();
    float nearest = -1.0f;
    for (const Ref<GameObject>& line : lines_) {
        if (!line || !line->activeInHierarchy() || line->tag() != "Red") continue;
        const Transform& t = line->transform();
        // A line faces the traffic it stops along its forward axis; the bus must head the same way.
        if (Vector3::Dot(t.forward(), heading) < 0.7f) continue;
        const Vector3 local = t.InverseTransformPoint(at);
        const auto* box = line->GetComponent<BoxCollider>();
        const float halfWidth = box ? 0.5f * box->size().x : 3.0f;
        // In its lane (with a little room for a bus off centre) and before the line.
        if (std::fabs(local.x) > halfWidth + 1.0f) continue;
        const float ahead = -local.z;
        if (ahead < 0.0f || ahead > range) continue;
        if (nearest < 0.0f || ahead < nearest) nearest = ahead;
    }
    return nearest;
}

void SignalAhead::Update() {
    GameManager* gm = GameManager::instance.get();
    const float ahead = gm && gm->hasEngineStarted ? RedLineAhead() : -1.0f;
    if (mark) mark->SetActive(ahead >= 0.0f);
    if (distance && ahead >= 0.0f) distance->text = std::to_string(static_cast<int>(std::lround(ahead))) + " m";
}

}  // namespace game
