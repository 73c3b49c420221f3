#pragma once
// Draws the scene with OpenGL 3.3: every camera in depth order, each drawing the renderers its culling mask
// takes in that may show in its view (opaque ones nearest first, blended ones farthest first). Lighting is
// one sun (the brightest directional light, with an optional shadow map), a sky and ground ambient, and up to
// eight point and spot lamps; material emission adds on top. Line renderers are drawn as two-sided strips,
// lifted by their material's float kLineLift (metres, negative lowers it), so a line whose points sit at a
// fixed height can still lie on the road. A camera with a target texture draws into that texture (the
// minimap); the others draw into the renderer's frame, which Present() copies to the window and ReadPixels()
// returns.
//
// Needs a current context (GlContext) for its whole life. GL textures keep row 0 at the bottom, so an image
// widget showing TextureHandle() flips v.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShader.h"

namespace platform {

class LineRenderer;
class Light;

class GlRenderer {
public:
    // Material float: metres a line renderer's strip is drawn above (below, when negative) its points.
    static constexpr const char* kLineLift = "_LineLift";

    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int lines = 0;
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
    int shadowMapSize = 2048;
    // Half-size in metres of the square around the main camera that the sun's shadows cover.
    float shadowDistance = 60.0f;
    // After drawing into a target texture, copy its pixels back into the Texture (tests, screenshots).
    bool readBackRenderTargets = false;

    // Draws one frame of width x height pixels for the screen cameras.
    void RenderFrame(int width, int height);
    // Copies the frame to the current window's drawable of the given size.
    void Present(int windowWidth, int windowHeight);
    // The last frame, RGBA, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // The OpenGL frame buffer of the frame, for overlays drawn over it before Present and ReadPixels.
    unsigned frameBuffer() const { return frameFbo_; }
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
        std::uint64_t version = 0;
        std::weak_ptr<Mesh> owner;
    };
    struct GpuTexture {
        unsigned texture = 0, fbo = 0, depth = 0;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        std::weak_ptr<Texture> owner;
    };
    struct SunSetup {
        bool present = false;
        Vector3 direction{0, -1, 0};
        Color color{0, 0, 0};
        bool shadows = false;
        Matrix4x4 viewProj = Matrix4x4::identity();
    };

    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    void UploadInto(GpuMesh& g, const Mesh& mesh);
    GpuTexture& TextureEntry(const std::shared_ptr<Texture>& tex);
    void EnsureFrame(int width, int height);
    void DropExpired();
    SunSetup PrepareSun(const std::vector<Light*>& lights, Camera* focus);
    void RenderShadowMap(const SunSetup& sun);
    void RenderCamera(Camera& cam, const SunSetup& sun, const std::vector<Light*>& lights);
    void BindMaterial(const Material* m, bool doubleSided);
    void DrawMesh(const GpuMesh& g);

    GlShader lit_;
    GlShader depth_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    GpuMesh lineMesh_;
    Mesh lineScratch_;
    unsigned white_ = 0;
    unsigned noShadow_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSizeBuilt_ = 0;
    unsigned frameFbo_ = 0, frameColor_ = 0, frameDepth_ = 0;
    int frameW_ = 0, frameH_ = 0;
    Material defaultMaterial_{"Default", Color(0.8f, 0.8f, 0.8f)};
    Stats stats_;
};

}  // namespace platform
