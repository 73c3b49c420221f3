#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

bool StaticBatcher::Mergeable(const Renderer& r) {
    const auto& mats = r.sharedMaterials();
    return mats.size() == 1 && mats[0] && mats[0]->shading != Material::Shading::Transparent;
}

StaticBatcher::GroupKey StaticBatcher::KeyOf(const Renderer& r, const Watch& w) const {
    const Material& m = *r.sharedMaterials()[0];
    const Bounds b = r.bounds();
    const Vector2 s = m.mainTextureScale(), o = m.mainTextureOffset();
    const Color e = m.emissionColor();
    return {static_cast<int>(std::floor(b.center.x / cellSize)), static_cast<int>(std::floor(b.center.z / cellSize)),
            w.layer, m.mainTexture().get(), std::array<float, 8>{s.x, s.y, o.x, o.y, e.r, e.g, e.b, e.a},
            w.shading, w.castShadows, w.receiveShadows};
}

void StaticBatcher::Leave(Watch& w, const Renderer* r) {
    if (!w.grouped) return;
    w.grouped = false;
    auto it = groups_.find(w.group);
    if (it == groups_.end()) return;
    std::erase_if(it->second.members, [r](const auto& m) { return m.first == r; });
    it->second.dirty = true;
}

void StaticBatcher::Update(const std::vector<RenderScene::Item>& items, std::vector<bool>& merged) {
    ++frame_;
    merged.assign(items.size(), false);
    std::vector<std::size_t> joining;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Renderer* r = items[i].renderer;
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        const auto mesh = mr->mesh();
        const Material* mat = r->sharedMaterials().empty() ? nullptr : r->sharedMaterials()[0].get();
        auto [it, fresh] = watched_.try_emplace(r);
        Watch& w = it->second;
        w.seenFrame = frame_;
        ++w.age;
        const bool moved = !fresh && w.place != items[i].localToWorld;
        const bool changed = fresh || moved || w.mesh != mesh.get() || (mesh && w.meshVersion != mesh->version()) ||
                             w.material != mat || (mat && w.materialVersion != mat->version()) ||
                             (mat && w.shading != static_cast<int>(mat->shading)) || w.layer != items[i].layer ||
                             w.castShadows != r->castShadows || w.receiveShadows != r->receiveShadows;
        if (changed) {
            // Placing things while a scene starts is not moving; moving after that, or changing once merged, is.
            if (w.grouped || (moved && w.age > kSettleFrames)) w.excluded = true;
            Leave(w, r);
            w.place = items[i].localToWorld;
            w.mesh = mesh.get();
            w.meshVersion = mesh ? mesh->version() : 0;
            w.material = mat;
            w.materialVersion = mat ? mat->version() : 0;
            w.shading = mat ? static_cast<int>(mat->shading) : 0;
            w.layer = items[i].layer;
            w.castShadows = r->castShadows;
            w.receiveShadows = r->receiveShadows;
            w.stillFrames = 0;
            continue;
        }
        if (w.grouped) {
            merged[i] = true;
        } else if (!w.excluded && mesh && Mergeable(*r) && ++w.stillFrames >= kSettleFrames) {
            joining.push_back(i);
        }
    }
    // Whatever was not seen this frame is hidden or gone.
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (it->second.seenFrame != frame_) {
            Leave(it->second, it->first);
            it = watched_.erase(it);
        } else {
            ++it;
        }
    }
    for (std::size_t i : joining) {
        Renderer* r = items[i].renderer;
        Watch& w = watched_[r];
        w.group = KeyOf(*r, w);
        w.grouped = true;
        Group& g = groups_[w.group];
        g.members.emplace_back(r, items[i].localToWorld);
        g.dirty = true;
        merged[i] = true;
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        Group& g = it->second;
        if (!g.dirty) {
            ++it;
            continue;
        }
        ++generation_;
        if (g.members.empty()) {
            it = groups_.erase(it);
            continue;
        }
        Merge(g);
        g.batch.layer = std::get<2>(it->first);
        g.batch.castShadows = std::get<6>(it->first);
        g.batch.receiveShadows = std::get<7>(it->first);
        g.dirty = false;
        ++it;
    }
}

void StaticBatcher::Merge(Group& g) {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<int> tri;
    for (const auto& [r, place] : g.members) {
        const auto mesh = static_cast<MeshRenderer*>(r)->mesh();
        const Color tint = r->sharedMaterials()[0]->color();
        const Matrix4x4 normalMat = place.inverse().transpose();
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->uv();
        const auto& c = mesh->colors();
        const int base = static_cast<int>(pos.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            pos.push_back(place.MultiplyPoint3x4(v[i]));
            nrm.push_back(normalMat.MultiplyVector(i < n.size() ? n[i] : Vector3::up()).normalized());
            uv.push_back(i < t.size() ? t[i] : Vector2{});
            const Color k = i < c.size() ? c[i] : Color::white();
            col.emplace_back(k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a);
        }
        const auto& idx = mesh->triangles();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const int a = idx[i], b = idx[i + 1], d = idx[i + 2];
            if (std::min({a, b, d}) < 0 || std::max({a, b, d}) >= static_cast<int>(v.size())) continue;
            tri.insert(tri.end(), {base + a, base + b, base + d});
        }
    }
    if (!g.batch.mesh) g.batch.mesh = std::make_shared<Mesh>("Merged city");
    g.batch.mesh->setVertices(std::move(pos));
    g.batch.mesh->setNormals(std::move(nrm));
    g.batch.mesh->setUv(std::move(uv));
    g.batch.mesh->setColors(std::move(col));
    g.batch.mesh->setTriangles(std::move(tri));
    g.batch.bounds = g.batch.mesh->bounds();
    // The look of the first member without its colour, which is now in the vertices.
    g.batch.material = std::make_shared<Material>(*g.members.front().first->sharedMaterials()[0]);
    g.batch.material->setColor(Color::white());
}

std::vector<const StaticBatcher::Batch*> StaticBatcher::batches() const {
    std::vector<const Batch*> out;
    out.reserve(groups_.size());
    for (const auto& [key, g] : groups_) out.push_back(&g.batch);
    return out;
}

void StaticBatcher::Clear() {
    watched_.clear();
    groups_.clear();
    ++generation_;
}

}  // namespace platform
