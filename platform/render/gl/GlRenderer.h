#pragma once
// Draws the scene with OpenGL 3.3: every camera in depth order, each drawing the renderers its culling mask
// takes in that may show in its view (opaque ones nearest first, blended ones farthest first). Lighting is
// one sun (the brightest directional light), a sky and ground ambient, both per vertex, and up to eight
// point and spot lamps per pixel; material emission adds on top.
//
// Built for a software rasteriser, where each draw call and each texel costs: the still city is merged into
// few meshes (StaticBatcher), and the sun's shadows, when on, come from two maps: the still city drawn once
// into a large map around the camera (drawn again only when the camera nears its edge or the merged city
// changes) and what moves (the bus, cars, people) drawn each frame into a small one. Line renderers are drawn as two-sided strips,
// lifted by their material's float kLineLift (metres, negative lowers it), so a line whose points sit at a
// fixed height can still lie on the road. A camera with a target texture draws into that texture (the
// minimap); the others draw into the renderer's frame: the window's back buffer itself when drawToWindow is
// set and the scale is 1 (no copy), else an offscreen frame that Present() copies to the window. With
// renderScale below 1 the scene is drawn smaller and scaled up into the frame, so the HUD stays sharp.
// ReadPixels() returns the frame.
//
// Needs a current context (GlContext) for its whole life. GL textures keep row 0 at the bottom, so an image
// widget showing TextureHandle() flips v.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OcclusionMap.h"
#include "platform/render/Occluder.h"
#include "platform/render/RenderScene.h"
#include "platform/render/StaticBatcher.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShader.h"

namespace platform {

class LineRenderer;
class Light;
class MeshRenderer;
class Renderer;

class GlRenderer {
public:
    // Material float: metres a line renderer's strip is drawn above (below, when negative) its points.
    static constexpr const char* kLineLift = "_LineLift";

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
        int lines = 0;
        // Shadow maps drawn this frame: the still city's (when rebuilt) and the moving things'.
        int cityShadowBakes = 0;
        int movingShadowPasses = 0;
        // Merged meshes of the still city drawn, over all cameras.
        int mergedDraws = 0;
        // Merged squares and renderers left out because solid boxes (Occluder) hide them, over all cameras.
        int occluded = 0;
        // Draws repeated with the lamps inside the part of the view they reach (not counted above).
        int lampRedraws = 0;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shaders; false with the reason in *error.
    bool Init(std::string* error);

    // Ambient light from above and from below, blended by how much a surface faces up.
    Color ambientSky{0.56f, 0.60f, 0.68f};
    Color ambientGround{0.36f, 0.34f, 0.31f};
    // Clear colour of cameras that clear to the sky.
    Color skyColor{0.53f, 0.71f, 0.9f};
    bool shadows = true;
    // Texels per side of the still city's shadow map, which covers twice shadowDistance around the camera.
    int shadowMapSize = 2048;
    // Texels per side of the moving things' map, which covers shadowDistance.
    int movingShadowMapSize = 1024;
    // Half-size in metres of the square around the main camera where moving things cast shadows.
    float shadowDistance = 60.0f;
    // Draw the screen cameras straight into the current window's back buffer (no offscreen frame).
    bool drawToWindow = false;
    // Fraction of the frame's size the 3D scene is drawn at (0.25 to 1).
    float renderScale = 1.0f;
    // After drawing into a target texture, copy its pixels back into the Texture (tests, screenshots).
    bool readBackRenderTargets = false;
    // Triangles issued between hand-overs to the rasteriser (glFlush), so that a software rasteriser's
    // threads draw the first part of the frame while this thread still sets up the rest; 0: only when the
    // frame is shown.
    int flushTriangles = 5000;
    // The overlay covers the whole frame with opaque panels this frame (the full map): the screen cameras'
    // pictures would not be seen, so only the cameras drawing into textures draw, and the frame is cleared.
    bool screenHidden = false;

    // Rectangles of the frame (pixels, top row 0) that something opaque drawn over the 3D view afterwards
    // covers whole, such as the HUD's solid plates. The screen cameras lay them into the depth buffer at the
    // near plane before they draw, so a software rasteriser shades nothing there (the clear colour stays
    // until the overlay covers it). The caller keeps the list current; empty: none.
    std::vector<Rect> covered;

    // Draws one frame of width x height pixels for the screen cameras.
    void RenderFrame(int width, int height);
    // Draws the screen cameras of the last frame again inside these rectangles of the frame only (pixels,
    // top row 0), with nothing laid over them: for places listed in `covered` that the overlay did not cover
    // after all (a plate that went or moved).
    void RedrawRegions(const std::vector<Rect>& regions);
    // Draws the first part of cam's picture now, for a camera drawing into a texture whose picture is spread
    // over two frames (the map's): its target is cleared and gets the opaque moving things and the nearer
    // squares of the still city (about firstPartShare of them). The next frame's RenderFrame, if cam draws
    // then (enabled, the same target), adds the rest with this view and these lamps, so the picture is the
    // one a single draw would have made now; any later frame draws it whole. Call it after the frame's
    // overlay was painted (nothing reads the half-drawn target before the next frame).
    void BeginPicture(Camera& cam, float firstPartShare = 0.5f);
    // Copies the frame to the current window's drawable of the given size.
    void Present(int windowWidth, int windowHeight);
    // The last frame, RGBA, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // The OpenGL frame buffer of the frame (0: the window's), for overlays drawn over it before Present and
    // ReadPixels.
    unsigned frameBuffer() const { return outputFbo_; }
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    // The OpenGL texture name of a texture (uploaded or created now if needed); 0 for nullptr.
    unsigned TextureHandle(const std::shared_ptr<Texture>& texture);
    // The OpenGL texture name of a texture this renderer has drawn with or into (a camera's target texture
    // once it has drawn), found by the texture's name, as image widgets name them; 0 when there is none.
    unsigned TextureHandleByName(const std::string& name) const;
    const Stats& lastStats() const { return stats_; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        unsigned indexType = 0;  // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
        std::uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
    };
    struct GpuTexture {
        unsigned texture = 0, fbo = 0, depth = 0;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    struct ShadowMap {
        unsigned fbo = 0, texture = 0;
        int size = 0;
        Matrix4x4 viewProj = Matrix4x4::identity();
        Vector3 centre{};
        Vector3 sunDir{};
        bool valid = false;
    };
    struct SunSetup {
        bool present = false;
        Vector3 direction{0, -1, 0};
        Color color{0, 0, 0};
        bool shadows = false;
        bool movingShadows = false;
    };
    struct ShadowCaster {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 place;
        Bounds bounds;
        bool still;
    };

    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void UploadInto(GpuMesh& g, const Mesh& mesh);
    GpuTexture& TextureEntry(const std::shared_ptr<Texture>& tex);
    void EnsureFrame(int width, int height);
    void DropExpired();
    static void FreeBuffers(GpuMesh& g);
    // Frees the GPU copies of meshes now drawn only as part of the merged city.
    void DropMergedSources();
    SunSetup PrepareSun(const std::vector<Light*>& lights, Camera* focus);
    Matrix4x4 SunViewProj(Vector3 direction, Vector3 centre, float halfSize) const;
    void EnsureShadowMap(ShadowMap& map, int size);
    void GatherCasters();
    void DrawShadowCasters(ShadowMap& map, bool still);
    void RenderShadows(SunSetup& sun, Camera* focus);
    // A spread picture's part (see BeginPicture): kFirst saves its view in picture_, kRest draws from it.
    enum class Part { kWhole, kFirst, kRest };
    void RenderCamera(Camera& cam, const SunSetup& sun, const std::vector<Light*>& lights,
                      Part part = Part::kWhole);
    // Lays `covered` into the depth buffer of the scene frame at the near plane (inside the scissor).
    void LayCovered();
    void BindMaterial(const Material* m, bool doubleSided);
    void DrawMesh(const GpuMesh& g, int indices = -1);  // indices < 0: all
    // Counts a draw call of this many triangles, and hands the work so far to the rasteriser now and then.
    void Drawn(int triangles);
    // Draws these ranges (first index, count) of the mesh's indices in one call.
    void DrawRanges(const GpuMesh& g, const std::vector<std::pair<int, int>>& ranges);
    std::vector<std::pair<int, int>> ranges_, litRanges_;
    std::vector<int> rangeCounts_;
    std::vector<const void*> rangeOffsets_;

    // The lit program's variants, built on first use: bit 0 shadows, bit 1 lamps, bit 2 two-sided, bit 3
    // untextured (no texture coordinates to carry, no fetch).
    enum Variant { kShadows = 1, kLamps = 2, kTwoSided = 4, kUntextured = 8, kVariants = 16 };
    // The variant bits a material asks for: untextured when it has no texture.
    int VariantFor(const Material* m) const;
    // Makes variant (cameraVariant_ | extra) current, with this camera's uniforms set.
    void UseLit(int extra);
    // Draw states seen (variant, blended, texture, frame buffer). A software rasteriser builds its code for
    // each state on first use, tens of milliseconds each, so each frame draws one state ahead out of sight:
    // a seen one with the lamps switched (on if off, off if on), so the first lamp lit (an indicator, a
    // headlight) is not one long frame of builds, else a seen one in the render targets' frame format.
    using DrawState = std::tuple<int, bool, unsigned, unsigned>;
    void NoteDrawState(bool blended, unsigned texture);
    void WarmOneState(Vector3 eye, Vector3 forward);
    std::set<DrawState> seenStates_, warmedStates_;
    unsigned passFbo_ = 0;
    unsigned probeFbo_ = 0, probeColor_ = 0, probeDepth_ = 0;
    std::uint64_t frameSerial_ = 0, warmedFrame_ = 0;
    std::uint64_t sourcesGeneration_ = 0;  // the batcher's generation DropMergedSources last looked at
    int litVariant_ = 0;  // of current_
    int trianglesSinceFlush_ = 0;
    // Fences (GLsync) of the last hand-overs to the rasteriser. A software rasteriser keeps each part of the
    // frame handed over (its binned triangles, a few megabytes) until it is drawn, and keeps the memory for
    // the next frame: waiting for the oldest before handing over another bounds the parts waiting to four,
    // where a whole frame's could pile up. Two waiting drew slower on two processors; four as fast as none.
    std::array<void*, 4> handOvers_{};
    std::size_t nextHandOver_ = 0;
    void HandOver();
    GpuMesh warmMesh_;
    std::array<std::unique_ptr<GlShader>, kVariants> lit_;
    std::array<std::uint64_t, kVariants> litCamera_{};
    GlShader* current_ = nullptr;
    int cameraVariant_ = 0;
    std::uint64_t cameraSerial_ = 0;
    std::function<void(GlShader&)> cameraUniforms_;
    std::string buildError_;
    GlShader depth_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GpuMesh lineMesh_;
    Mesh lineScratch_;
    unsigned white_ = 0;
    unsigned noShadow_ = 0;
    ShadowMap cityShadow_, movingShadow_;
    StaticBatcher batcher_;
    std::vector<RenderScene::Item> items_;
    struct Solid {
        OcclusionMap::Corners corners;  // world space
        int layer;
    };
    std::vector<Solid> solids_;  // this frame's occluders
    // Each occluder's corners as last worked out, kept while it does not move (most are houses).
    struct PlacedSolid {
        std::uint64_t placement = 0;
        Bounds box;
        OcclusionMap::Corners corners;
    };
    std::unordered_map<const Occluder*, PlacedSolid> placedSolids_;
    std::uint64_t placedSolidsGather_ = 0;     // the object lists they were kept for
    std::uint64_t uploadedGeneration_ = ~0ull;  // the batcher's generation whose batches are all uploaded
    OcclusionMap occlusion_;
    std::vector<bool> merged_;
    std::uint64_t cityShadowGeneration_ = 0;
    std::vector<ShadowCaster> casters_;
    // The full-size frame (offscreen, or 0 for the window's back buffer) and the smaller scene frame that is
    // scaled up into it when renderScale is below 1.
    unsigned frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    unsigned outputFbo_ = 0, drawFbo_ = 0;
    int frameW_ = 0, frameH_ = 0, sceneW_ = 0, sceneH_ = 0;
    // The last frame's sun, lights and cameras, for RedrawRegions.
    SunSetup lastSun_;
    std::vector<Light*> lastLights_;
    std::vector<Camera*> lastCameras_;
    // While set, screen cameras draw only inside this box of the scene frame (x0, y0, x1, y1, bottom row 0)
    // and lay nothing of `covered`.
    bool redrawing_ = false;
    std::array<int, 4> redrawBox_{};
    GpuMesh coveredMesh_;
    std::vector<Rect> coveredLaid_;  // what coveredMesh_ holds
    int coveredSceneW_ = 0, coveredSceneH_ = 0;
    // The view of a spread picture's first part, for its rest on the next frame.
    struct PicturePlan {
        Ref<Camera> camera;
        std::weak_ptr<Texture> target;
        std::uint64_t frame = 0;       // frameSerial_ of the first part
        std::uint64_t generation = 0;  // the batcher's, then
        float share = 0.5f;
        Matrix4x4 viewProj = Matrix4x4::identity();
        Vector3 eye{}, forward{};
        int lampCount = 0;
        std::vector<float> posRange, colors, dirCos;
        float split = 0.0f;  // squared distance from the eye: squares up to it were drawn
    };
    PicturePlan picture_;
    Material defaultMaterial_{"Default", Color(0.8f, 0.8f, 0.8f)};
    Stats stats_;
};

}  // namespace platform
