#pragma once
// Merges the city's still geometry into few meshes, so a frame issues a few dozen draw calls rather than one
// per kerb, window and lamp post: each draw costs a software rasteriser far more than its triangles.
//
// The renderers are watched frame by frame. A mesh renderer with one opaque material on a static object
// (GameObject::isStatic, on it or a parent) joins at once, so a scene's city is merged from its first frame;
// any other joins once it has kept its placement, mesh and material for kSettleFrames frames (what moves as
// soon as the scene starts never joins). It joins the merged mesh of its group: its square of
// cellSize metres, its layer and its look (texture, shading, emission, shadow flags); the texture's scale
// and offset go into the uvs. Its
// colour goes into the vertex colours and its placement into the vertices. A member wider than a square (the
// city's kerbs or lane lines in one mesh) joins every square it crosses with the triangles whose middle lies
// there, so culling can still leave out what is behind the camera. A member that moves or changes
// after it joined leaves for good and is drawn on its own, as is anything that keeps moving after its first
// kSettleFrames frames (moving things never join); one that is hidden or destroyed leaves its group; a static
// one that changes in its first kSettleFrames frames waits to keep still like the rest. So that a city
// settling does not make one long frame, settled newcomers join a few squares a frame. A group
// whose members changed is merged again at the next Update.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderScene.h"

namespace platform {

class StaticBatcher {
public:
    static constexpr int kSettleFrames = 30;

    // Widths in metres that sort a batch's triangles: a triangle's width is its height over its longest
    // side (a kerb's top, a lane dash, a post's face are narrow however long they are).
    static constexpr std::array<float, 3> kWidths = {0.5f, 0.15f, 0.04f};

    struct Batch {
        std::shared_ptr<Mesh> mesh;  // world space, in parts (below); a new one at every merge
        std::shared_ptr<Material> material;
        int layer = 0;
        Bounds bounds;
        bool castShadows = true;
        bool receiveShadows = true;
        int indices = 0;  // all of them (the renderer may free the mesh's lists once it has uploaded them)

        // The mesh's indices run cell by cell (squares of partSize metres), and within a cell by the way the
        // faces turn, so a view can leave out the cells it cannot see and the faces turned away from it
        // before any vertex is shaded. Each part is ordered widest first.
        struct Part {
            Bounds bounds;  // of its triangles
            int first = 0;  // its first index in the mesh
            // ends[k]: how many indices from first belong to triangles at least kWidths[k] wide; ends[3]: all.
            // A far view can draw just the wider ones, as the narrower would cover less than a pixel.
            std::array<int, 4> ends{};
            // The axis its faces turn to (kFacings), each within `spread` (the length of normal minus axis);
            // kAnyFacing: mixed.
            int facing = 0;
            float spread = 0.0f;

            // Whether every face of the part turns away from an eye at this point (a perspective view) or
            // looking along this direction (an orthographic one), with a margin: a face seen nearly edge on
            // is left to the rasteriser.
            bool FacesAwayFrom(Vector3 eye) const;
            bool FacesAwayAlong(Vector3 direction) const;
        };
        struct Cell {
            Bounds bounds;
            int firstPart = 0, endPart = 0;
        };
        std::vector<Cell> cells;
        std::vector<Part> parts;

        // Of ends[]: which count to draw when a pixel spans metresPerPixel here (what keeps at least a third
        // of a pixel across).
        static int Keep(float metresPerPixel);
        // The indices a view draws when a pixel spans metresPerPixel, over all parts.
        int IndicesFor(float metresPerPixel) const;
    };

    // +x, -x, +y, -y, +z, -z, then the faces turned no way in particular.
    static constexpr int kFacings = 6, kAnyFacing = 6;

    // Side in metres of the squares the city is merged by (what frustum culling can still leave out).
    float cellSize = 64.0f;
    // Side in metres of the cells a square's indices are ordered by.
    float partSize = 16.0f;
    // About how many vertices of newly settled renderers one Update merges (whole squares at a time).
    int mergeVerticesPerFrame = 12000;

    // Looks at this frame's renderers (all layers) and merges again the groups whose members changed.
    // merged[i] tells whether items[i] is drawn as part of a batch (and must not be drawn on its own).
    void Update(const std::vector<RenderScene::Item>& items, std::vector<bool>& merged);
    // The merged meshes, in a fixed order.
    std::vector<const Batch*> batches() const;
    // Grows whenever a batch is made, changed or dropped.
    std::uint64_t generation() const { return generation_; }
    void Clear();

private:
    // cell x, cell z, layer, texture, emission, shading, casts, receives
    using GroupKey = std::tuple<int, int, int, const void*, std::array<float, 4>, int, bool, bool>;
    struct Watch {
        Matrix4x4 place;
        const Mesh* mesh = nullptr;
        std::uint64_t meshVersion = 0;
        const Material* material = nullptr;
        std::uint64_t materialVersion = 0;
        int shading = 0, layer = 0;
        bool castShadows = true, receiveShadows = true;
        int age = 0, stillFrames = 0;
        bool excluded = false;  // moved or changed for good
        bool still = false;     // static and unchanged since first seen: joins at once
        bool grouped = false;
        std::vector<GroupKey> groups;
        std::uint64_t seenFrame = 0;
    };
    struct Member {
        Renderer* renderer;
        Matrix4x4 place;
        // A member wider than a square: its triangles (mesh indices) with their middle in the group's square.
        std::shared_ptr<const std::vector<int>> triangles;
    };
    struct Group {
        std::vector<Member> members;
        bool dirty = true;
        Batch batch;
    };

    static bool Mergeable(const Renderer& r);
    GroupKey KeyOf(const Renderer& r, const Watch& w, int cellX, int cellZ) const;
    void Leave(Watch& w, const Renderer* r);
    static void Merge(Group& g, float cellSize, float partSize);

    std::unordered_map<const Renderer*, Watch> watched_;
    std::map<GroupKey, Group> groups_;
    std::uint64_t frame_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
