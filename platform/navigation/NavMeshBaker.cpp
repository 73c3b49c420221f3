/*
 * Turns build sources into a tiled Detour mesh. Flatten moves every source into world space in one
 * BakeInput, Bake lays a grid of tiles over its bounds, and worker threads run BuildTile on one
 * tile at a time: voxelise, filter, erode, apply area boxes, trace polygons, pack. The workers
 * share the input read-only and write to separate result slots; once they have joined, the calling
 * thread alone adds the tiles to the mesh. Validate belongs before Bake, because the later steps
 * index vertices and divide by sizes without testing them again.
 */
#include "platform/navigation/NavMeshBaker.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "platform/navigation/NavMesh.h"

namespace platform {

namespace {

using Shape = NavMeshBuildSource::Shape;

// Workers of one bake at most (a level has a few dozen tiles).
constexpr int kMaxBakeThreads = 16;

const char* ShapeName(Shape s) {
    switch (s) {
        case Shape::Quad:
            return "Quad";
        case Shape::Box:
            return "Box";
        case Shape::Mesh:
            return "Mesh";
        case Shape::ModifierBox:
            return "ModifierBox";
    }
    return "?";
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Recast reserves area 0 for "not walkable", so area id a is stored as a + 1 while baking.
unsigned char AreaCode(int area) {
    // Areas 0 to 7 become codes 1 to 8 and NotWalkable becomes 0; BuildTile takes the 1 off again
    // before packing the polygons.
    return area == NavMesh::NotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// A box (or, thin, a quad) as centre, unit axes and half sizes, with its world bounds. Boxes and quads
// are sampled at voxel centres, so two surfaces that share an edge split the voxels along it instead of
// both claiming the voxels the edge touches.
struct OrientedBox {
    Vector3 centre;
    // The source's right, up and forward directions in world space; axis[i] goes with the i-th
    // component of half.
    Vector3 axis[3];
    Vector3 half;
    // Already shifted by AreaCode, so it can be written straight into Recast's spans.
    unsigned char area;
    // Set for quads: half.y is 0 and only axis[1] counts as a face normal.
    bool thin = false;
    // World-aligned bounds, used to skip tiles and to limit the voxel columns visited.
    Vector3 min, max;
};

// The world bounds add up, for each world axis, the three half sizes weighted by how far their box
// axis leans that way. A box with half sizes 2, 0.5, 1 turned 45 degrees about the vertical
// reaches 0.707 * 2 + 0.707 * 1, about 2.12, along x.
OrientedBox MakeBox(const NavMeshBuildSource& s, unsigned char area) {
    OrientedBox b;
    b.centre = s.position;
    b.axis[0] = s.rotation * Vector3::right();
    b.axis[1] = s.rotation * Vector3::up();
    b.axis[2] = s.rotation * Vector3::forward();
    b.half = s.size * 0.5f;
    b.area = area;
    Vector3 ext;
    const float h[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        ext.x += std::fabs(b.axis[i].x) * h[i];
        ext.y += std::fabs(b.axis[i].y) * h[i];
        ext.z += std::fabs(b.axis[i].z) * h[i];
    }
    b.min = b.centre - ext;
    b.max = b.centre + ext;
    return b;
}

// Lets the loops below pair a half size with the box axis of the same index.
float Coord(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The heights where the vertical line through (x, z) is inside the box.
bool VerticalSpan(const OrientedBox& b, float x, float z, float& y0, float& y1) {
    // This is the line's point at world height 0 relative to the centre, so at height t the
    // coordinate along axis i is o + a * t. For an unrotated box centred at y = 1 with half height
    // 0.5, o is -1 and the heights come out as 0.5 and 1.5.
    const Vector3 d{x - b.centre.x, -b.centre.y, z - b.centre.z};
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float a = b.axis[i].y;
        const float o = Vector3::Dot(b.axis[i], d);
        const float h = Coord(b.half, i);
        // The line runs parallel to this pair of faces: it is either between them at every height
        // or at none, and dividing by a would blow up.
        if (std::fabs(a) < 1e-6f) {
            if (std::fabs(o) > h) return false;
            continue;
        }
        float t0 = (-h - o) / a, t1 = (h - o) / a;
        // An axis that points downward has a negative a, which swaps the entry and exit heights.
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    y0 = lo;
    y1 = hi;
    // The three ranges must share a height, otherwise the line passes beside the box. Equality
    // counts, because a level quad has no thickness and gives lo == hi.
    return lo <= hi;
}

// Measures the point along each box axis. The small tolerance keeps points lying exactly on a face
// inside despite rounding.
bool Contains(const OrientedBox& b, Vector3 p) {
    const Vector3 d = p - b.centre;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Vector3::Dot(b.axis[i], d)) > Coord(b.half, i) + 1e-4f) return false;
    return true;
}

// The sources flattened into what the rasteriser takes.
struct BakeInput {
    // Three floats per vertex. Triangles don't share vertices, so triangle t owns vertices 3t to
    // 3t + 2.
    std::vector<float> verts;
    std::vector<int> tris;
    // AreaCode values, one per triangle, in the same order as tris and triBounds.
    std::vector<unsigned char> triAreas;
    std::vector<float> triBounds;  // min x, min z, max x, max z per triangle
    std::vector<OrientedBox> boxes;
    // Kept in source order, which matters: where two overlap, the later one sets the area.
    std::vector<OrientedBox> modifiers;
    // The bounds start inside out so that the first Grow replaces them whatever its values.
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max()};

    void Grow(Vector3 lo, Vector3 hi) {
        min = {std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z)};
        max = {std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z)};
    }
    // Modifiers don't count, since they only relabel surfaces that other sources provide.
    bool Empty() const { return tris.empty() && boxes.empty(); }

    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, unsigned char area) {
        // Faces count whichever way they are wound: turn downward-facing ones up.
        if (Vector3::Cross(b - a, c - a).y < 0.0f) std::swap(b, c);
        // Taken before the vertices are appended, so it is the index the first of them will get.
        const int base = static_cast<int>(verts.size() / 3);
        for (Vector3 v : {a, b, c}) {
            verts.insert(verts.end(), {v.x, v.y, v.z});
        }
        tris.insert(tris.end(), {base, base + 1, base + 2});
        triAreas.push_back(area);
        const Vector3 lo{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})};
        const Vector3 hi{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})};
        triBounds.insert(triBounds.end(), {lo.x, lo.z, hi.x, hi.z});
        Grow(lo, hi);
    }
};

// Boxes and quads stay analytic while meshes become loose triangles. Geometry widens the bounds
// that later fix the grid origin and the tile count.
BakeInput Flatten(const std::vector<NavMeshBuildSource>& sources) {
    BakeInput in;
    for (const NavMeshBuildSource& s : sources) {
        const unsigned char area = AreaCode(s.area);
        switch (s.shape) {
            case Shape::Quad: {
                NavMeshBuildSource flat = s;
                // A quad's size.y is ignored; zeroing it before MakeBox keeps both the bounds and
                // the vertical span flat.
                flat.size.y = 0.0f;
                OrientedBox b = MakeBox(flat, area);
                b.thin = true;
                in.Grow(b.min, b.max);
                in.boxes.push_back(b);
                break;
            }
            case Shape::Mesh:
                for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
                    // Each corner is scaled, then rotated, then moved. The indices are used as
                    // they come, because Validate has already held them to the vertex count.
                    Vector3 v[3];
                    for (int k = 0; k < 3; ++k)
                        v[k] = s.position + s.rotation * Vector3::Scale(s.size, s.vertices[s.indices[i + k]]);
                    in.AddTriangle(v[0], v[1], v[2], area);
                }
                break;
            case Shape::Box: {
                OrientedBox b = MakeBox(s, area);
                in.Grow(b.min, b.max);
                in.boxes.push_back(b);
                break;
            }
            case Shape::ModifierBox:
                // No Grow here: an area box reaching past the geometry must not add empty tiles.
                in.modifiers.push_back(MakeBox(s, area));
                break;
        }
    }
    return in;
}

// Sends Recast's errors to the bake's error text.
class BakeContext : public rcContext {
public:
    BakeContext() : rcContext(true) {}
    // Belongs to one worker's context and is emptied before each tile, so it holds the messages of
    // the current tile only.
    std::string errors;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Progress and warning messages are dropped; only errors explain a failed tile.
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, static_cast<std::size_t>(len));
    }
};

// One deleter with an overload per Recast type, so every early return in BuildTile releases what
// was built so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

// Adds one solid span for each voxel column whose centre line passes through the box, clipped to
// this tile's padded field.
void RasterizeBox(const OrientedBox& b, rcHeightfield& hf, int flagMergeThr, float walkableCos,
                  rcContext& ctx) {
    const float cs = hf.cs, ch = hf.ch;
    const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.max.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.max.z - hf.bmin[2]) / cs)));
    // The top is the face whose normal is nearest the vertical; a quad has only the one face.
    float upright = std::fabs(b.axis[1].y);
    // A box may lie on any side: rolled by 90 degrees, its right axis is the vertical one, so all
    // three axes are tried.
    if (!b.thin)
        for (const Vector3& a : b.axis) upright = std::max(upright, std::fabs(a.y));
    // Too steep a top still goes in as a solid span, so it blocks the way, but nobody may stand on
    // it. With a 45 degree limit the normal's vertical part must be at least about 0.707.
    const unsigned char area = upright >= walkableCos ? b.area : RC_NULL_AREA;
    const float top = hf.bmax[1] - hf.bmin[1];
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            float y0, y1;
            if (!VerticalSpan(b, hf.bmin[0] + (x + 0.5f) * cs, hf.bmin[2] + (z + 0.5f) * cs, y0, y1))
                continue;
            // Spans count from the floor of the field, not from world height 0.
            y0 -= hf.bmin[1];
            y1 -= hf.bmin[1];
            if (y1 < 0.0f || y0 > top) continue;
            const int smin = std::clamp(static_cast<int>(std::floor(y0 / ch)), 0, RC_SPAN_MAX_HEIGHT);
            // At least one voxel thick, so a flat quad still leaves a span. With ch 0.2 and both
            // heights at 0.5 above the floor, smin is 2 and smax is 3.
            const int smax = std::clamp(static_cast<int>(std::ceil(y1 / ch)), smin + 1, RC_SPAN_MAX_HEIGHT);
            // Where spans merge and their tops lie within flagMergeThr voxels of each other,
            // Recast keeps the larger area code.
            rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                      area, flagMergeThr);
        }
}

// Relabels the walkable spans whose floor point lies in the box, testing the column's centre just
// as RasterizeBox does.
void MarkBox(const OrientedBox& b, rcCompactHeightfield& chf) {
    const float cs = chf.cs;
    const int x0 = std::max(0, static_cast<int>(std::floor((b.min.x - chf.bmin[0]) / cs)));
    const int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((b.max.x - chf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((b.min.z - chf.bmin[2]) / cs)));
    const int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((b.max.z - chf.bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const rcCompactCell& c = chf.cells[x + z * chf.width];
            for (unsigned int i = c.index, n = c.index + c.count; i < n; ++i) {
                // Voxels ruled out by slope, headroom or erosion stay ruled out; an area box can't
                // make them walkable.
                if (chf.areas[i] == RC_NULL_AREA) continue;
                const Vector3 p{chf.bmin[0] + (x + 0.5f) * cs, chf.bmin[1] + chf.spans[i].y * chf.ch,
                                chf.bmin[2] + (z + 0.5f) * cs};
                if (Contains(b, p)) chf.areas[i] = b.area;
            }
        }
}

// Compares x and z only, and bounds that merely touch count as overlapping.
bool Overlaps(const float* bmin, const float* bmax, float minX, float minZ, float maxX, float maxZ) {
    return !(minX > bmax[0] || maxX < bmin[0] || minZ > bmax[2] || maxZ < bmin[2]);
}

// One per worker, reused from tile to tile to save allocations. The areas are a copy because the
// slope test overwrites them, while the BakeInput is shared between threads.
struct TileScratch {
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// One tile's mesh data (owned by Detour's allocator), or nullptr when the tile has nothing walkable.
unsigned char* BuildTile(const BakeInput& in, rcConfig cfg, int tx, int ty, const float* worldMin,
                         float walkableCos, BakeContext& ctx, TileScratch& scratch, int& dataSize,
                         bool& failed) {
    const float tileWorld = cfg.tileSize * cfg.cs;
    // cfg is a copy, so each tile sets its own bounds, padded by the border on all sides. With 64
    // voxels of 0.25 and a border of 5, tile 1 starts at 16 - 1.25 = 14.75 from the world minimum.
    cfg.bmin[0] = worldMin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[2] = worldMin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = worldMin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[2] = worldMin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;

    scratch.tris.clear();
    scratch.areas.clear();
    for (std::size_t t = 0; t < in.triAreas.size(); ++t) {
        const float* b = &in.triBounds[t * 4];
        // Testing against the padded bounds lets neighbouring tiles see the same geometry along
        // their shared edge, so their polygons meet there.
        if (!Overlaps(cfg.bmin, cfg.bmax, b[0], b[1], b[2], b[3])) continue;
        // The indices still refer to the whole vertex array, which is why all of in.verts is
        // passed to Recast below.
        scratch.tris.insert(scratch.tris.end(), {in.tris[t * 3], in.tris[t * 3 + 1], in.tris[t * 3 + 2]});
        scratch.areas.push_back(in.triAreas[t]);
    }
    std::vector<const OrientedBox*> boxes;
    for (const OrientedBox& b : in.boxes)
        if (Overlaps(cfg.bmin, cfg.bmax, b.min.x, b.min.z, b.max.x, b.max.z)) boxes.push_back(&b);
    // A null result with failed left false means an empty tile, which Bake skips; errors set
    // failed as well.
    if (scratch.areas.empty() && boxes.empty()) return nullptr;

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        failed = true;
        return nullptr;
    }
    // Recast clears steep faces itself only when asked; do it on a copy of the tile's areas.
    if (!scratch.areas.empty()) {
        rcClearUnwalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(),
                                   static_cast<int>(in.verts.size() / 3), scratch.tris.data(),
                                   static_cast<int>(scratch.areas.size()), scratch.areas.data());
        if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3),
                                  scratch.tris.data(), scratch.areas.data(),
                                  static_cast<int>(scratch.areas.size()), *solid, cfg.walkableClimb)) {
            failed = true;
            return nullptr;
        }
    }
    for (const OrientedBox* b : boxes) RasterizeBox(*b, *solid, cfg.walkableClimb, walkableCos, ctx);

    // This filter comes first because it makes low steps walkable again; run after the other two,
    // it could revive spans they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        failed = true;
        return nullptr;
    }
    solid.reset();
    if (chf->spanCount == 0) return nullptr;
    // Pulls the walkable area back from walls and drops by the agent's radius, so that paths can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        failed = true;
        return nullptr;
    }
    // Done after erosion, so a NotWalkable box cuts out its own footprint without an extra margin
    // of the agent's radius.
    for (const OrientedBox& m : in.modifiers)
        if (Overlaps(cfg.bmin, cfg.bmax, m.min.x, m.min.z, m.max.x, m.max.z)) MarkBox(m, *chf);

    // The regions grow out of the distance field, so it has to be built first. The border cells go
    // into regions of their own that yield no contours.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        failed = true;
        return nullptr;
    }
    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        failed = true;
        return nullptr;
    }
    // Everything may have been filtered or eroded away; that is an empty tile, not a failure.
    if (cset->nconts == 0) return nullptr;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        failed = true;
        return nullptr;
    }
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        failed = true;
        return nullptr;
    }
    // The detail mesh samples its heights from chf, so this is the earliest point to release it.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return nullptr;
    // Polygons store their vertex indices in 16 bits.
    if (pmesh->nverts >= 0xffff) {
        ctx.errors += "a tile has too many vertices; use a smaller tileSize";
        failed = true;
        return nullptr;
    }

    // Detour's area is our area id, and the polygon flags carry the same area as one bit, so an area
    // mask is directly the query filter's include flags.
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Code 3 becomes area 2 with flag 4, so an area mask of 5 (bits 0 and 2) admits it. Areas
        // stop at 7, so the bit fits the 16-bit flags.
        const int area = pmesh->areas[i] - 1;
        pmesh->areas[i] = static_cast<unsigned char>(area);
        pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Converts the rounded voxel counts back to world units: an agent 1.7 high with ch 0.2 takes 9
    // voxels and is stored as 1.8.
    params.walkableHeight = cfg.walkableHeight * cfg.ch;
    params.walkableRadius = cfg.walkableRadius * cfg.cs;
    params.walkableClimb = cfg.walkableClimb * cfg.ch;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The contour step has taken the border off these bounds, unlike cfg.bmin and cfg.bmax, which
    // still include it.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        ctx.errors += "Detour could not pack a tile";
        failed = true;
        return nullptr;
    }
    // The caller owns this block until addTile accepts it.
    return data;
}

}  // namespace

// Checks the settings first, then the sources in order, and stops at the first problem.
std::string NavMeshBaker::Validate(const std::vector<NavMeshBuildSource>& sources,
                                   const NavMeshBuildSettings& settings) {
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    // The slope is tested as a negated range so that NaN, which fails every comparison, is
    // rejected too.
    if (!positive(settings.cellSize) || !positive(settings.cellHeight) || !positive(settings.agentHeight) ||
        !std::isfinite(settings.agentRadius) || settings.agentRadius < 0.0f ||
        !std::isfinite(settings.agentClimb) || settings.agentClimb < 0.0f ||
        !(settings.agentSlope > 0.0f && settings.agentSlope < 90.0f) || settings.tileSize < 16 ||
        settings.tileSize > 1024)
        return "navigation bake: settings out of range (sizes must be positive, slope 0..90 degrees, "
               "tileSize "
               "16..1024)";
    if (sources.empty()) return "navigation bake: no sources given";
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const NavMeshBuildSource& s = sources[i];
        const std::string name =
            "navigation bake: source " + std::to_string(i) + " (" + ShapeName(s.shape) + ")";
        if (s.area != NavMesh::NotWalkable && (s.area < 0 || s.area >= NavMesh::AreaCount))
            return name + " has area " + std::to_string(s.area) + "; areas are 0 to 7, or NotWalkable (-1)";
        if (!Finite(s.position) || !Finite(s.size) ||
            !(std::isfinite(s.rotation.x) && std::isfinite(s.rotation.y) && std::isfinite(s.rotation.z) &&
              std::isfinite(s.rotation.w)))
            return name + " has a position, size or rotation that is not a finite number";
        switch (s.shape) {
            case Shape::Quad:
                // size.y is left out because Flatten sets it to zero for quads.
                if (!(s.size.x > 0.0f && s.size.z > 0.0f))
                    return name + " needs a positive size.x and size.z";
                break;
            case Shape::Box:
            case Shape::ModifierBox:
                if (!(s.size.x > 0.0f && s.size.y > 0.0f && s.size.z > 0.0f))
                    return name + " needs a positive size";
                break;
            case Shape::Mesh:
                // Unlike the other shapes, a mesh may have a negative size: that mirrors it, and
                // AddTriangle turns the flipped faces up again.
                if (s.indices.empty() || s.indices.size() % 3 != 0)
                    return name + " has " + std::to_string(s.indices.size()) +
                           " indices; a mesh needs three per triangle";
                for (std::size_t k = 0; k < s.indices.size(); ++k)
                    if (s.indices[k] < 0 || static_cast<std::size_t>(s.indices[k]) >= s.vertices.size())
                        return name + ": index " + std::to_string(k) + " refers to vertex " +
                               std::to_string(s.indices[k]) + " of " + std::to_string(s.vertices.size());
                for (const Vector3& v : s.vertices)
                    if (!Finite(v)) return name + " has a vertex that is not a finite number";
                break;
        }
    }
    return {};
}

dtNavMesh* NavMeshBaker::Bake(const std::vector<NavMeshBuildSource>& sources,
                              const NavMeshBuildSettings& settings, std::string& error) {
    BakeInput in = Flatten(sources);
    // Must come before the grid is sized, because without geometry the bounds are still inside
    // out.
    if (in.Empty()) {
        error = "navigation bake: the sources hold no geometry (only area boxes)";
        return nullptr;
    }

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentSlope;
    // Rounding goes against the agent: height and radius up, climb down. A climb of 0.5 with ch
    // 0.2 gives 2 voxels, so steps above 0.4 are refused.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not world units: with cs 0.25, 16 cells cover 1 square metre.
    cfg.minRegionArea = 4 * 4;
    cfg.mergeRegionArea = 20 * 20;
    // Six is also the most vertices Detour accepts in a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = settings.tileSize;
    // The border must be wider than the erosion radius, or a tile's edge would erode differently
    // from its neighbour's.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    // Offset a hair from a whole voxel below the lowest surface so that surfaces at whole voxel heights
    // (the ground at 0) land on a voxel top rather than one above it. Room above the highest surface for
    // an agent to stand.
    cfg.bmin[1] = in.min.y - cfg.ch * 0.99f;
    // The vertical bounds are the same for all tiles; BuildTile fills in only x and z.
    cfg.bmax[1] = in.max.y + settings.agentHeight + cfg.ch;

    const float worldMin[3] = {in.min.x, in.min.y, in.min.z};
    const float worldMax[3] = {in.max.x, in.max.y, in.max.z};
    int gw = 0, gh = 0;
    rcCalcGridSize(worldMin, worldMax, cfg.cs, &gw, &gh);
    // Rounds up to whole tiles: 130 cells at tileSize 64 need 3. The minimum of 1 covers geometry
    // with almost no extent along an axis.
    const int tw = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    const int th = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    // Bits needed to number the tiles: 10 tiles take 4 bits, that is 16 slots. The cap matches the
    // check below, which rejects larger grids.
    const int tileBits = std::min(static_cast<int>(std::ceil(std::log2(static_cast<double>(tw * th)))), 14);
    if (tw * th > (1 << 14)) {
        error = "navigation bake: the level spans " + std::to_string(tw * th) +
                " tiles; raise cellSize or tileSize";
        return nullptr;
    }
    // Tile and polygon numbers share 22 bits of Detour's 32-bit ids, leaving the 10 salt bits that
    // init insists on. With 4 tile bits a tile can hold 2^18 polygons; with 14, only 256.
    const int polyBits = 22 - tileBits;

    dtNavMeshParams np{};
    // Must be the same origin BuildTile offsets its tiles from, or Detour would look for them in
    // the wrong place.
    rcVcopy(np.orig, worldMin);
    np.tileWidth = cfg.tileSize * cfg.cs;
    np.tileHeight = cfg.tileSize * cfg.cs;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << polyBits;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&np))) {
        dtFreeNavMesh(mesh);
        error = "navigation bake: Detour could not set up the mesh";
        return nullptr;
    }

    // The same slope limit the triangles get, in the form RasterizeBox compares with a normal.
    const float walkableCos = std::cos(settings.agentSlope * Mathf::Deg2Rad);
    // Tiles bake on every core; each worker takes the next tile and keeps its own scratch and log. The
    // tiles are added in their fixed order afterwards, so the mesh (and every id in it) is the same however
    // many workers there were.
    struct TileResult {
        unsigned char* data = nullptr;
        int size = 0;
        bool failed = false;
        std::string errors;
    };
    const int tileCount = tw * th;
    // Sized before the threads start, so each worker writes to its own element and no lock is
    // needed.
    std::vector<TileResult> results(static_cast<std::size_t>(tileCount));
    std::atomic<int> next{0};
    const auto work = [&] {
        BakeContext ctx;
        TileScratch scratch;
        // The atomic increment hands every tile number to exactly one worker. Tiles count row by
        // row: with tw 3, number 5 is column 2, row 1.
        for (int t = next++; t < tileCount; t = next++) {
            TileResult& r = results[static_cast<std::size_t>(t)];
            ctx.errors.clear();
            r.data = BuildTile(in, cfg, t % tw, t / tw, worldMin, walkableCos, ctx, scratch, r.size, r.failed);
            r.errors = ctx.errors;
        }
    };
    // hardware_concurrency may return 0, which the clamp lifts to 1. There are never more workers
    // than tiles.
    const int workers =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(tileCount, kMaxBakeThreads));
    {
        // The calling thread is a worker too, so the pool starts at 1. Leaving the block joins the
        // threads, and only then may the results be read.
        std::vector<std::jthread> pool;
        for (int i = 1; i < workers; ++i) pool.emplace_back(work);
        work();
    }
    // Tiles before first already belong to the mesh and go with dtFreeNavMesh; freeing those here
    // as well would release them twice.
    const auto freeFrom = [&](std::size_t first) {
        for (std::size_t i = first; i < results.size(); ++i) dtFree(results[i].data);
    };
    for (std::size_t i = 0; i < results.size(); ++i) {
        TileResult& r = results[i];
        const int tx = static_cast<int>(i) % tw, ty = static_cast<int>(i) / tw;
        if (r.failed) {
            freeFrom(i);
            dtFreeNavMesh(mesh);
            error = "navigation bake: tile " + std::to_string(tx) + "," + std::to_string(ty) +
                    " failed: " + (r.errors.empty() ? std::string("out of memory") : r.errors);
            return nullptr;
        }
        // An empty tile just leaves a gap in the grid.
        if (!r.data) continue;
        const auto* header = reinterpret_cast<const dtMeshHeader*>(r.data);
        // The count is checked first because polygon numbers must fit the bits set aside in the
        // ids. Once added, the data is freed by the mesh.
        if (header->polyCount > np.maxPolys ||
            dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // A refused tile was not taken over by the mesh, so freeing starts with this one.
            freeFrom(i);
            dtFreeNavMesh(mesh);
            error = "navigation bake: a tile has more polygons than the mesh allows; lower tileSize";
            return nullptr;
        }
    }
    return mesh;
}

}  // namespace platform
