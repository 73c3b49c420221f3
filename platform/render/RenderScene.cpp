#include "platform/render/RenderScene.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Occluder.h"

namespace platform {

namespace {

struct Gathered {
    std::uint64_t structure = 0, activation = 0, count = 0;
    // On active objects, enabled or not (a camera or lamp switched on and off every few frames would
    // otherwise have every object walked again), in creation order (objects, then each one's components).
    std::vector<RenderScene::Item> renderers;
    // placements[i]: the placement version renderers[i].localToWorld was read at.
    std::vector<std::uint64_t> placements;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    std::vector<RenderScene::Solid> occluders;
};

constexpr std::uint64_t kNotPlaced = ~std::uint64_t{0};

// The lists of the scene as it is now: one walk over every object when something was made, destroyed,
// re-parented, activated or deactivated since the last walk. Who is enabled is read at each use.
Gathered& Current() {
    static Gathered g;
    const std::uint64_t structure = GameObject::structureVersion(),
                        activation = GameObject::objectActivationVersion();
    if (g.count > 0 && g.structure == structure && g.activation == activation) return g;
    g.structure = structure;
    g.activation = activation;
    ++g.count;
    g.renderers.clear();
    g.lights.clear();
    g.cameras.clear();
    g.occluders.clear();
    for (GameObject* o : GameObject::AllObjects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            Component* p = c.get();
            if (auto* r = dynamic_cast<Renderer*>(p)) {
                RenderScene::Item item{r, Matrix4x4::identity(), 0};
                if ((item.meshRenderer = dynamic_cast<MeshRenderer*>(r)))
                    item.filter = o->GetComponent<MeshFilter>();
                else
                    item.line = dynamic_cast<LineRenderer*>(r);
                g.renderers.push_back(item);
            } else if (auto* l = dynamic_cast<Light*>(p)) {
                g.lights.push_back(l);
            } else if (auto* cam = dynamic_cast<Camera*>(p)) {
                g.cameras.push_back(cam);
            } else if (auto* solid = dynamic_cast<Occluder*>(p)) {
                g.occluders.push_back({solid, o->GetComponent<Renderer>()});
            }
        }
    }
    g.placements.assign(g.renderers.size(), kNotPlaced);
    return g;
}

}  // namespace

const std::shared_ptr<Mesh>& RenderScene::Item::mesh() const {
    static const std::shared_ptr<Mesh> none;
    return filter ? filter->sharedMesh() : none;
}

Bounds RenderScene::Item::bounds() const {
    if (!meshRenderer) return renderer->bounds();
    const auto& m = mesh();
    return Renderer::WorldBounds(m ? m->bounds() : Bounds{}, localToWorld);
}

std::vector<RenderScene::Item> RenderScene::Renderers(int layerMask) {
    std::vector<Item> out;
    Renderers(out, layerMask);
    return out;
}

void RenderScene::Renderers(std::vector<Item>& out, int layerMask) {
    out.clear();
    Gathered& g = Current();
    for (std::size_t i = 0; i < g.renderers.size(); ++i) {
        Item& cached = g.renderers[i];
        if (!cached.renderer->isActiveAndEnabled()) continue;
        const int layer = cached.renderer->gameObject()->layer();
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(layerMask) & (1u << layer))) continue;
        // Most of the city stands still: its placement is worked out again only after it moved.
        const Transform& t = cached.renderer->transform();
        if (g.placements[i] != t.placementVersion()) {
            cached.localToWorld = cached.renderer->localToWorldMatrix();
            g.placements[i] = t.placementVersion();
        }
        Item& item = out.emplace_back(cached);
        item.layer = layer;
    }
}

std::vector<Light*> RenderScene::Lights() {
    std::vector<Light*> out;
    for (Light* l : Current().lights)
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

std::vector<Camera*> RenderScene::Cameras() {
    std::vector<Camera*> out;
    for (Camera* c : Current().cameras)
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* RenderScene::MainCamera() {
    for (Camera* c : Current().cameras)
        if (c->isActiveAndEnabled() && c->gameObject()->tag() == "MainCamera") return c;
    return nullptr;
}

std::vector<RenderScene::Solid> RenderScene::Occluders() {
    std::vector<Solid> out;
    for (const Solid& s : Current().occluders)
        if (s.occluder->isActiveAndEnabled()) out.push_back(s);
    return out;
}

std::uint64_t RenderScene::gatherCount() {
    return Current().count;
}

}  // namespace platform
