#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

bool StaticBatcher::Mergeable(const Renderer& r) {
    const auto& mats = r.sharedMaterials();
    return mats.size() == 1 && mats[0] && mats[0]->shading != Material::Shading::Transparent;
}

StaticBatcher::GroupKey StaticBatcher::KeyOf(const Renderer& r, const Watch& w, int cellX, int cellZ) const {
    const Material& m = *r.sharedMaterials()[0];
    const Color e = m.emissionColor();
    // The texture's scale and offset go into the uvs, so walls tiled differently still share a batch.
    return {cellX,
            cellZ,
            w.layer,
            m.mainTexture().get(),
            std::array<float, 4>{e.r, e.g, e.b, e.a},
            w.shading,
            w.castShadows,
            w.receiveShadows};
}

void StaticBatcher::Leave(Watch& w, const Renderer* r) {
    if (!w.grouped) return;
    w.grouped = false;
    for (const GroupKey& key : w.groups) {
        auto it = groups_.find(key);
        if (it == groups_.end()) continue;
        std::erase_if(it->second.members, [r](const Member& m) { return m.renderer == r; });
        it->second.dirty = true;
    }
    w.groups.clear();
}

void StaticBatcher::Update(const std::vector<RenderScene::Item>& items, std::vector<bool>& merged) {
    ++frame_;
    merged.assign(items.size(), false);
    std::vector<std::size_t> joining, joiningNow;  // settled (a few squares a frame); static (all at once)
    for (std::size_t i = 0; i < items.size(); ++i) {
        Renderer* r = items[i].renderer;
        if (!items[i].meshRenderer) continue;
        const auto& mesh = items[i].mesh();
        const Material* mat = r->sharedMaterials().empty() ? nullptr : r->sharedMaterials()[0].get();
        auto [it, fresh] = watched_.try_emplace(r);
        Watch& w = it->second;
        w.seenFrame = frame_;
        ++w.age;
        const bool moved = !fresh && w.place != items[i].localToWorld;
        const bool changed =
            fresh || moved || w.mesh != mesh.get() || (mesh && w.meshVersion != mesh->version()) ||
            w.material != mat || (mat && w.materialVersion != mat->version()) ||
            (mat && w.shading != static_cast<int>(mat->shading)) || w.layer != items[i].layer ||
            w.castShadows != r->castShadows || w.receiveShadows != r->receiveShadows;
        if (fresh) w.still = r->gameObject()->staticInHierarchy();
        if (changed) {
            // Placing things while a scene starts is not moving; moving after that, or changing once merged,
            // is. A static one that changes after all waits to keep still like the rest.
            if (w.age > kSettleFrames && (w.grouped || moved)) w.excluded = true;
            if (!fresh) w.still = false;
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
            if (!(fresh && w.still)) continue;
        }
        if (w.grouped) {
            merged[i] = true;
        } else if (!w.excluded && mesh && Mergeable(*r) && (w.still || ++w.stillFrames >= kSettleFrames)) {
            (w.still ? joiningNow : joining).push_back(i);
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
    // A whole city settling at once would be merged in one long frame: the newcomers join a square at a
    // time, whole squares while the frame's share of vertices lasts; the rest wait, drawn on their own.
    const auto home = [&](std::size_t i) {
        const Bounds b = items[i].renderer->bounds();
        return KeyOf(*items[i].renderer, watched_[items[i].renderer],
                     static_cast<int>(std::floor(b.center.x / cellSize)),
                     static_cast<int>(std::floor(b.center.z / cellSize)));
    };
    std::vector<std::pair<GroupKey, std::size_t>> byHome;
    byHome.reserve(joining.size());
    for (std::size_t i : joining) byHome.emplace_back(home(i), i);
    std::stable_sort(byHome.begin(), byHome.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    joining = std::move(joiningNow);
    int vertices = 0;
    for (std::size_t k = 0; k < byHome.size(); ++k) {
        if (k > 0 && byHome[k].first != byHome[k - 1].first && vertices >= mergeVerticesPerFrame) break;
        const auto mesh = static_cast<MeshRenderer*>(items[byHome[k].second].renderer)->mesh();
        vertices += mesh->vertexCount();
        joining.push_back(byHome[k].second);
    }
    for (std::size_t i : joining) {
        Renderer* r = items[i].renderer;
        Watch& w = watched_[r];
        w.grouped = true;
        const Bounds b = r->bounds();
        const auto join = [&](int x, int z, std::shared_ptr<const std::vector<int>> triangles) {
            w.groups.push_back(KeyOf(*r, w, x, z));
            Group& g = groups_[w.groups.back()];
            g.members.push_back({r, items[i].localToWorld, std::move(triangles)});
            g.dirty = true;
        };
        if (2.0f * std::max(b.extents.x, b.extents.z) <= cellSize) {
            join(static_cast<int>(std::floor(b.center.x / cellSize)),
                 static_cast<int>(std::floor(b.center.z / cellSize)), nullptr);
        } else {
            // Cut up once: its triangles by the square their middle lies in.
            const auto mesh = static_cast<MeshRenderer*>(r)->mesh();
            const auto& v = mesh->vertices();
            const auto& idx = mesh->triangles();
            const Matrix4x4& place = items[i].localToWorld;
            std::map<std::pair<int, int>, std::vector<int>> squares;
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                const int a = idx[t], bb = idx[t + 1], d = idx[t + 2];
                if (std::min({a, bb, d}) < 0 || std::max({a, bb, d}) >= static_cast<int>(v.size())) continue;
                const Vector3 mid =
                    place.MultiplyPoint3x4((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(bb)] +
                                            v[static_cast<std::size_t>(d)]) /
                                           3.0f);
                auto& list = squares[{static_cast<int>(std::floor(mid.x / cellSize)),
                                      static_cast<int>(std::floor(mid.z / cellSize))}];
                list.insert(list.end(), {a, bb, d});
            }
            for (auto& [square, list] : squares)
                join(square.first, square.second, std::make_shared<const std::vector<int>>(std::move(list)));
        }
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
        Merge(g, cellSize, partSize);
        g.batch.layer = std::get<2>(it->first);
        g.batch.castShadows = std::get<6>(it->first);
        g.batch.receiveShadows = std::get<7>(it->first);
        g.dirty = false;
        ++it;
    }
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Faces within this of an axis (the length of their normal minus it) count as turned that way.
constexpr float kFacingSpread = 0.02f;

// Orders the triangles cell by cell, within a cell by the way they face, within that widest first (stable
// all through), and describes the cells and parts.
void Lay(const std::vector<Vector3>& pos, std::vector<int>& tri, float partSize, StaticBatcher::Batch& batch) {
    struct Key {
        int cellX, cellZ, facing, band;
        float spread;
        std::size_t triangle;
    };
    const std::size_t n = tri.size() / 3;
    std::vector<Key> keys(n);
    for (std::size_t t = 0; t < n; ++t) {
        const Vector3 a = pos[static_cast<std::size_t>(tri[3 * t])],
                      b = pos[static_cast<std::size_t>(tri[3 * t + 1])],
                      c = pos[static_cast<std::size_t>(tri[3 * t + 2])];
        // Clockwise seen from the front: this cross product points out of the front.
        const Vector3 normal = Vector3::Cross(b - a, c - a);
        const float twiceArea = normal.magnitude();
        const float longest = std::max({(b - a).magnitude(), (c - b).magnitude(), (a - c).magnitude()});
        const float width = longest > 0.0f ? twiceArea / longest : 0.0f;
        int band = 0;
        while (band < static_cast<int>(StaticBatcher::kWidths.size()) &&
               width < StaticBatcher::kWidths[static_cast<std::size_t>(band)])
            ++band;
        int facing = StaticBatcher::kAnyFacing;
        float spread = 0.0f;
        if (twiceArea > 0.0f) {
            const Vector3 u = normal / twiceArea;
            const float along[3] = {u.x, u.y, u.z};
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (std::fabs(along[k]) > std::fabs(along[axis])) axis = k;
            spread = std::sqrt(std::max(0.0f, 2.0f - 2.0f * std::fabs(along[axis])));
            if (spread <= kFacingSpread) facing = 2 * axis + (along[axis] < 0.0f ? 1 : 0);
            else spread = 0.0f;
        }
        const Vector3 mid = (a + b + c) / 3.0f;
        keys[t] = {static_cast<int>(std::floor(mid.x / partSize)), static_cast<int>(std::floor(mid.z / partSize)),
                   facing, band, spread, t};
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
        return std::tie(x.cellX, x.cellZ, x.facing, x.band) < std::tie(y.cellX, y.cellZ, y.facing, y.band);
    });
    std::vector<int> sorted;
    sorted.reserve(tri.size());
    batch.cells.clear();
    batch.parts.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const Key& k = keys[i];
        const bool newCell = i == 0 || k.cellX != keys[i - 1].cellX || k.cellZ != keys[i - 1].cellZ;
        if (newCell) {
            StaticBatcher::Batch::Cell cell;
            cell.firstPart = cell.endPart = static_cast<int>(batch.parts.size());
            batch.cells.push_back(cell);
        }
        if (newCell || k.facing != keys[i - 1].facing) {
            StaticBatcher::Batch::Part part;
            part.first = static_cast<int>(sorted.size());
            part.facing = k.facing;
            batch.parts.push_back(part);
            ++batch.cells.back().endPart;
        }
        StaticBatcher::Batch::Part& part = batch.parts.back();
        const int corners[3] = {tri[3 * k.triangle], tri[3 * k.triangle + 1], tri[3 * k.triangle + 2]};
        Vector3 lo = part.ends[3] ? part.bounds.min() : pos[static_cast<std::size_t>(corners[0])];
        Vector3 hi = part.ends[3] ? part.bounds.max() : lo;
        for (int v : corners) {
            const Vector3 p = pos[static_cast<std::size_t>(v)];
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            sorted.push_back(v);
        }
        part.bounds.SetMinMax(lo, hi);
        part.spread = std::max(part.spread, k.spread);
        for (int j = k.band; j < 4; ++j) part.ends[static_cast<std::size_t>(j)] += 3;
    }
    for (StaticBatcher::Batch::Cell& cell : batch.cells) {
        cell.bounds = batch.parts[static_cast<std::size_t>(cell.firstPart)].bounds;
        for (int p = cell.firstPart + 1; p < cell.endPart; ++p)
            cell.bounds.Encapsulate(batch.parts[static_cast<std::size_t>(p)].bounds);
    }
    tri = std::move(sorted);
}

// Cuts every triangle wider than kHugeSquares squares (the ground round the city: slabs hundreds of metres
// across) along the squares' lines. Whole, its box would take in half the city and hide behind nothing; cut,
// the pieces behind the houses are left out like any other cell. The pieces keep the triangle's plane, turn
// and looks; a point where a line crosses an edge is worked out the same way for every triangle sharing it.
constexpr float kHugeSquares = 4.0f;

void CutHuge(std::vector<Vector3>& pos, std::vector<Vector3>& nrm, std::vector<Vector2>& uv,
             std::vector<Color>& col, std::vector<int>& tri, float size) {
    const auto along = [](Vector3 p, int axis) { return axis == 0 ? p.x : p.z; };
    std::map<std::tuple<int, int, int, float>, int> made;  // (edge ends, axis, line): the vertex there
    const auto cut = [&](int a, int b, int axis, float line) {
        const auto key = std::make_tuple(std::min(a, b), std::max(a, b), axis, line);
        if (auto it = made.find(key); it != made.end()) return it->second;
        // From the lower end (by place, not by number), so shared edges of other members agree.
        const Vector3 pa = pos[static_cast<std::size_t>(a)], pb = pos[static_cast<std::size_t>(b)];
        if (std::tie(pb.x, pb.y, pb.z) < std::tie(pa.x, pa.y, pa.z)) std::swap(a, b);
        const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
        const float t = (line - along(pos[ua], axis)) / (along(pos[ub], axis) - along(pos[ua], axis));
        Vector3 p = pos[ua] + (pos[ub] - pos[ua]) * t;
        (axis == 0 ? p.x : p.z) = line;
        const int v = static_cast<int>(pos.size());
        pos.push_back(p);
        nrm.push_back((nrm[ua] + (nrm[ub] - nrm[ua]) * t).normalized());
        uv.push_back(uv[ua] + (uv[ub] - uv[ua]) * t);
        col.push_back({col[ua].r + (col[ub].r - col[ua].r) * t, col[ua].g + (col[ub].g - col[ua].g) * t,
                       col[ua].b + (col[ub].b - col[ua].b) * t, col[ua].a + (col[ub].a - col[ua].a) * t});
        made.emplace(key, v);
        return v;
    };
    // A convex polygon (turning as its triangle did) split by a line into what lies below and above it.
    std::vector<int> below, above;
    const auto split = [&](const std::vector<int>& poly, int axis, float line) {
        below.clear();
        above.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const int p = poly[i], q = poly[(i + 1) % poly.size()];
            const float dp = along(pos[static_cast<std::size_t>(p)], axis) - line,
                        dq = along(pos[static_cast<std::size_t>(q)], axis) - line;
            if (dp <= 0.0f) below.push_back(p);
            if (dp >= 0.0f) above.push_back(p);
            if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f)) {
                const int v = cut(p, q, axis, line);
                below.push_back(v);
                above.push_back(v);
            }
        }
    };
    std::vector<int> out;
    out.reserve(tri.size());
    const auto emit = [&](const std::vector<int>& poly) {
        for (std::size_t i = 1; i + 1 < poly.size(); ++i) out.insert(out.end(), {poly[0], poly[i], poly[i + 1]});
    };
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        const int v[3] = {tri[t], tri[t + 1], tri[t + 2]};
        float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
        for (int k : v)
            for (int axis : {0, 2}) {
                lo[axis] = std::min(lo[axis], along(pos[static_cast<std::size_t>(k)], axis));
                hi[axis] = std::max(hi[axis], along(pos[static_cast<std::size_t>(k)], axis));
            }
        const float wide = std::max(hi[0] - lo[0], hi[2] - lo[2]);
        if (!(wide > kHugeSquares * size && wide < 1e6f)) {
            out.insert(out.end(), v, v + 3);
            continue;
        }
        // Strips between the x lines, each cut along the z lines; what is left after the last line is the end.
        const auto pieces = [&](std::vector<int> poly, int axis, const auto& then) {
            for (float k = std::floor(lo[axis] / size) + 1.0f; k * size < hi[axis]; k += 1.0f) {
                split(poly, axis, k * size);
                const std::vector<int> part = below;
                poly = above;
                if (part.size() >= 3) then(part);
            }
            if (poly.size() >= 3) then(poly);
        };
        pieces(std::vector<int>(v, v + 3), 0, [&](const std::vector<int>& stripe) { pieces(stripe, 2, emit); });
    }
    tri = std::move(out);
}

// How far beyond a face's plane an eye must be (metres, and a share of its distance) before the face counts
// as turned away: nearly edge on, rounding in the rasteriser could still show a sliver of it.
constexpr float kAwayMargin = 0.01f;

}  // namespace

int StaticBatcher::Batch::Keep(float metresPerPixel) {
    int keep = 0;
    for (float w : kWidths) keep += w * 3.0f >= metresPerPixel ? 1 : 0;
    return keep;
}

int StaticBatcher::Batch::IndicesFor(float metresPerPixel) const {
    const int keep = Keep(metresPerPixel);
    int n = 0;
    for (const Part& p : parts) n += p.ends[static_cast<std::size_t>(keep)];
    return n;
}

bool StaticBatcher::Batch::Part::FacesAwayFrom(Vector3 eye) const {
    if (facing == kAnyFacing) return false;
    const Vector3 lo = bounds.min(), hi = bounds.max();
    const float low[3] = {lo.x - eye.x, lo.y - eye.y, lo.z - eye.z};
    const float high[3] = {eye.x - hi.x, eye.y - hi.y, eye.z - hi.z};
    const int axis = facing / 2;
    // How far the eye lies behind the nearest of the part's face planes, and at most from any point of it.
    const float behind = facing % 2 == 0 ? low[axis] : high[axis];
    float farthest2 = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = std::max(std::fabs(low[k]), std::fabs(high[k]));
        farthest2 += d * d;
    }
    // A face turned by `spread` from the axis swings its plane by at most that much per metre from the eye.
    return behind > (spread + kAwayMargin) * std::sqrt(farthest2) + kAwayMargin;
}

bool StaticBatcher::Batch::Part::FacesAwayAlong(Vector3 direction) const {
    if (facing == kAnyFacing) return false;
    const float along[3] = {direction.x, direction.y, direction.z};
    const float away = (facing % 2 == 0 ? 1.0f : -1.0f) * along[facing / 2];
    return away > (spread + kAwayMargin) * direction.magnitude();
}

void StaticBatcher::Merge(Group& g, float cellSize, float partSize) {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<Color> col;
    std::vector<int> tri;
    std::vector<int> index;  // a member's vertex in the merged mesh, -1 while unused
    for (const Member& member : g.members) {
        const auto mesh = static_cast<MeshRenderer*>(member.renderer)->mesh();
        const Material& look = *member.renderer->sharedMaterials()[0];
        const Color tint = look.color();
        const Vector2 st = look.mainTextureScale(), offset = look.mainTextureOffset();
        const Matrix4x4& place = member.place;
        const Matrix4x4 normalMat = place.inverse().transpose();
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& t = mesh->uv();
        const auto& c = mesh->colors();
        index.assign(v.size(), -1);
        const auto add = [&](int i) {
            const auto k = static_cast<std::size_t>(i);
            if (index[k] < 0) {
                index[k] = static_cast<int>(pos.size());
                pos.push_back(place.MultiplyPoint3x4(v[k]));
                nrm.push_back(normalMat.MultiplyVector(k < n.size() ? n[k] : Vector3::up()).normalized());
                const Vector2 u = k < t.size() ? t[k] : Vector2{};
                uv.push_back({u.x * st.x + offset.x, u.y * st.y + offset.y});
                const Color q = k < c.size() ? c[k] : Color::white();
                col.emplace_back(q.r * tint.r, q.g * tint.g, q.b * tint.b, q.a * tint.a);
            }
            return index[k];
        };
        const auto& idx = member.triangles ? *member.triangles : mesh->triangles();
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const int a = idx[i], b = idx[i + 1], d = idx[i + 2];
            if (std::min({a, b, d}) < 0 || std::max({a, b, d}) >= static_cast<int>(v.size())) continue;
            tri.insert(tri.end(), {add(a), add(b), add(d)});
        }
    }
    CutHuge(pos, nrm, uv, col, tri, cellSize);
    Lay(pos, tri, partSize, g.batch);
    g.batch.indices = static_cast<int>(tri.size());
    // A fresh mesh: the renderer frees the lists of the one it has uploaded.
    g.batch.mesh = std::make_shared<Mesh>("Merged city");
    g.batch.mesh->setVertices(std::move(pos));
    g.batch.mesh->setNormals(std::move(nrm));
    g.batch.mesh->setUv(std::move(uv));
    g.batch.mesh->setColors(std::move(col));
    g.batch.mesh->setTriangles(std::move(tri));
    g.batch.bounds = g.batch.mesh->bounds();
    // The look of the first member without its colour and tiling, which are now in the vertices.
    g.batch.material = std::make_shared<Material>(*g.members.front().renderer->sharedMaterials()[0]);
    g.batch.material->setColor(Color::white());
    g.batch.material->setMainTextureScale({1.0f, 1.0f});
    g.batch.material->setMainTextureOffset({0.0f, 0.0f});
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
