#include "platform/render/gl/GlRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MipChain.h"
#include "platform/render/RenderScene.h"

namespace platform {

namespace {

constexpr int kMaxLamps = 8;
// The GPU copy of a mesh, one record a vertex: the position as three floats, the normal in 10-10-10-2 signed
// normalized (the shader normalizes it again), the colour as four half floats, then the texture coordinates
// as two floats, left out when they are all zero (the shader then reads 0, 0): 24 or 32 bytes a vertex
// instead of 48, so less memory and less for a software rasteriser to fetch for every vertex it shades.
// Half floats keep a colour to 1/2048 of itself (four bytes would move a third of the city's pixels by a
// level); texture coordinates stay floats, as a wall's run to tens of metres.
struct PackedLayout {
    static constexpr int kColourOffset = 16, kUvOffset = 24;
    bool uv = false;
    int stride = kUvOffset;

    static PackedLayout For(const Mesh& mesh) {
        PackedLayout l;
        const std::size_t n = std::min(mesh.uv().size(), mesh.vertices().size());
        for (std::size_t i = 0; i < n && !l.uv; ++i) l.uv = mesh.uv()[i].x != 0.0f || mesh.uv()[i].y != 0.0f;
        l.stride = kUvOffset + (l.uv ? 8 : 0);
        return l;
    }

    // IEEE half, rounded to nearest even; beyond its range, its largest finite value.
    static std::uint16_t Half(float f) {
        std::uint32_t x;
        std::memcpy(&x, &f, 4);
        const auto sign = static_cast<std::uint16_t>((x >> 16) & 0x8000);
        const int e = static_cast<int>((x >> 23) & 0xff) - 127 + 15;
        std::uint32_t m = x & 0x7fffff;
        if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7bff);
        int shift = 13;
        std::uint32_t h = (static_cast<std::uint32_t>(e) << 10) | (m >> shift);
        if (e <= 0) {  // below the smallest normal: no exponent, the mantissa shifted further
            if (e < -10) return sign;
            m |= 0x800000;
            shift = 14 - e;
            h = m >> shift;
        }
        const std::uint32_t rest = m & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (h & 1))) ++h;
        return static_cast<std::uint16_t>(sign | h);
    }

    static std::uint32_t PackNormal(Vector3 n) {
        // Longer than one would not fit the format: only the direction counts.
        const float longest = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
        if (longest > 1.0f) n = n * (1.0f / longest);
        const auto q = [](float v) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 511.0f)) & 0x3ff);
        };
        return q(n.x) | q(n.y) << 10 | q(n.z) << 20;
    }

    void Write(std::uint8_t* out, Vector3 p, Vector3 n, Vector2 t, Color c) const {
        const float xyz[3] = {p.x, p.y, p.z};
        std::memcpy(out, xyz, sizeof xyz);
        const std::uint32_t normal = PackNormal(n);
        std::memcpy(out + 12, &normal, 4);
        const std::uint16_t rgba[4] = {Half(c.r), Half(c.g), Half(c.b), Half(c.a)};
        std::memcpy(out + kColourOffset, rgba, sizeof rgba);
        if (uv) {
            const float st[2] = {t.x, t.y};
            std::memcpy(out + kUvOffset, st, sizeof st);
        }
    }

    // Points the bound vertex array's attributes at the bound buffer.
    void Bind() const {
        const auto at = [](int offset) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(offset)); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, at(12));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_HALF_FLOAT, GL_FALSE, stride, at(kColourOffset));
        if (uv) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(kUvOffset));
        } else {
            glDisableVertexAttribArray(2);
        }
    }
};

// The lit shader comes in variants (SHADOWS, LAMPS, TWO_SIDED, UNTEXTURED), so a frame without lamps or
// shadows pays for neither and a plain painted surface carries no texture coordinates: a software
// rasteriser sets up every varying of every triangle and interpolates it for every pixel, used or not.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uTexST;
uniform int uLit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
#ifndef UNTEXTURED
out vec2 vUv;
#endif
// Vertex colour times sky light (all of it when unlit); alpha: the vertex's.
out vec4 vFront;
#ifdef SHADOWS
uniform mat4 uCityShadowViewProj;
uniform mat4 uMovingShadowViewProj;
out vec3 vSunFront;  // vertex colour times sunlight, before the shadow test
out vec3 vCityShadowPos;
out vec3 vMovingShadowPos;
#endif
#ifdef TWO_SIDED
out vec3 vBack;
#ifdef SHADOWS
out vec3 vSunBack;
#endif
#endif
#ifdef LAMPS
out vec3 vWorld;
out vec3 vNormal;
out vec3 vColor;
#endif

// Sky and sun light per vertex: the city's faces are flat, so this is what the pixels would compute.
void Light(vec3 n, out vec3 sky, out vec3 sun) {
    if (uLit == 0) {
        sky = vec3(1.0);
        sun = vec3(0.0);
        return;
    }
    sky = mix(uGround, uSky, n.y * 0.5 + 0.5);
    sun = uSunColor * max(dot(n, -uSunDir), 0.0);
}

void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
#ifndef UNTEXTURED
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
    vec3 sky, sun;
    Light(n, sky, sun);
#ifdef SHADOWS
    vFront = vec4(aColor.rgb * sky, aColor.a);
    vSunFront = aColor.rgb * sun;
    // Both maps are orthographic: no division by w.
    vCityShadowPos = (uCityShadowViewProj * w).xyz * 0.5 + 0.5;
    vMovingShadowPos = (uMovingShadowViewProj * w).xyz * 0.5 + 0.5;
#else
    vFront = vec4(aColor.rgb * (sky + sun), aColor.a);
#endif
#ifdef TWO_SIDED
    Light(-n, sky, sun);
#ifdef SHADOWS
    vBack = aColor.rgb * sky;
    vSunBack = aColor.rgb * sun;
#else
    vBack = aColor.rgb * (sky + sun);
#endif
#endif
#ifdef LAMPS
    vWorld = w.xyz;
    vNormal = n;
    vColor = aColor.rgb;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec4 vFront;
out vec4 oColor;
#ifndef UNTEXTURED
in vec2 vUv;
uniform sampler2D uMainTex;
uniform int uTextured;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
#ifdef SHADOWS
in vec3 vSunFront;
in vec3 vCityShadowPos;
in vec3 vMovingShadowPos;
uniform sampler2DShadow uCityShadowMap;
uniform sampler2DShadow uMovingShadowMap;
uniform int uShadowed;
uniform int uMovingShadows;

// One filtered comparison tests 2 x 2 texels in hardware: a soft edge for one fetch.
float ShadowTap(sampler2DShadow map, vec3 p) {
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    return texture(map, vec3(p.xy, p.z - 0.002));
}

float SunVisibility() {
    if (uShadowed == 0) return 1.0;
    float lit = ShadowTap(uCityShadowMap, vCityShadowPos);
    if (uMovingShadows == 1) lit = min(lit, ShadowTap(uMovingShadowMap, vMovingShadowPos));
    return lit;
}
#endif
#ifdef TWO_SIDED
in vec3 vBack;
#ifdef SHADOWS
in vec3 vSunBack;
#endif
#endif
#ifdef LAMPS
in vec3 vWorld;
in vec3 vNormal;
in vec3 vColor;
uniform int uLampCount;
uniform vec4 uLampPosRange[8];
uniform vec4 uLampColor[8];
uniform vec4 uLampDirCos[8];

vec3 LampLight(vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < uLampCount; ++i) {
        vec3 toLamp = uLampPosRange[i].xyz - vWorld;
        float d = length(toLamp);
        float range = uLampPosRange[i].w;
        if (d >= range || d <= 0.0) continue;
        vec3 l = toLamp / d;
        float fall = 1.0 - d / range;
        fall *= fall;
        if (uLampDirCos[i].w > -1.5)
            fall *= smoothstep(uLampDirCos[i].w, uLampDirCos[i].w + 0.05, dot(-l, uLampDirCos[i].xyz));
        light += uLampColor[i].rgb * max(dot(n, l), 0.0) * fall;
    }
    return light;
}
#endif

void main() {
    vec4 albedo = uColor;
#ifndef UNTEXTURED
    if (uTextured == 1) albedo *= texture(uMainTex, vUv);
#endif
    bool back = false;
    vec3 lit = vFront.rgb;
#ifdef SHADOWS
    vec3 sun = vSunFront;
#endif
#ifdef TWO_SIDED
    back = !gl_FrontFacing;
    if (back) {
        lit = vBack;
#ifdef SHADOWS
        sun = vSunBack;
#endif
    }
#endif
#ifdef SHADOWS
    if (dot(sun, sun) > 0.0) lit += sun * SunVisibility();
#endif
#ifdef LAMPS
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (back) n = -n;
        lit += vColor * LampLight(n);
    }
#endif
    oColor = vec4(albedo.rgb * lit + uEmission, albedo.a * vFront.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The six planes (a, b, c, d with a x + b y + c z + d >= 0 inside) of what a view-projection shows.
struct Frustum {
    float planes[6][4];

    explicit Frustum(const Matrix4x4& m) {
        for (int k = 0; k < 3; ++k)
            for (int sign : {1, -1}) {
                float* p = planes[2 * k + (sign > 0 ? 0 : 1)];
                for (int c = 0; c < 4; ++c) p[c] = m(3, c) + static_cast<float>(sign) * m(k, c);
            }
    }
    // False only when the box lies wholly outside one plane.
    bool MayShow(const Bounds& b) const {
        for (const auto& p : planes) {
            const float reach =
                std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
            if (p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3] < -reach) return false;
        }
        return true;
    }
};

// Where in a view the lamps can light a surface (see RenderCamera).
struct LampReach {
    bool any = false;         // some lamp reaches its box
    bool everywhere = false;  // lit without a rectangle
    GLint x = 0, y = 0;
    GLsizei w = 0, h = 0;
};

// Where a lamp can light: within its range of its position, and for a spot within its cone too (the box
// round the pyramid from the lamp to a square across the cone at that range).
struct LampSpace {
    Vector3 position;
    float range = 0.0f;
    Vector3 lo, hi;
};

// Whether a lamp reaches a box.
bool LampsReach(const Bounds& box, const LampSpace* lamps, int lampCount) {
    const Vector3 lo = box.center - box.extents, hi = box.center + box.extents;
    for (int i = 0; i < lampCount; ++i) {
        const LampSpace& l = lamps[i];
        const Vector3 p = l.position;
        const Vector3 nearest = box.ClosestPoint(p);
        if ((nearest - p).sqrMagnitude() >= l.range * l.range) continue;
        if (lo.x <= l.hi.x && hi.x >= l.lo.x && lo.y <= l.hi.y && hi.y >= l.lo.y && lo.z <= l.hi.z && hi.z >= l.lo.z)
            return true;
    }
    return false;
}

// World matrix to the one that carries normals: the inverse transpose.
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
    return m.inverse().transpose();
}

// The flip that turns a placement (camera looks along +Z) into an OpenGL view (looks down -Z).
Matrix4x4 ViewFromPlacement(Vector3 position, Quaternion rotation) {
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(position, rotation, Vector3::one()).inverse();
}

}  // namespace

GlRenderer::GlRenderer() = default;

void GlRenderer::FreeBuffers(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ebo) glDeleteBuffers(1, &g.ebo);
}

GlRenderer::~GlRenderer() {
    for (void* f : handOvers_)
        if (f) glDeleteSync(static_cast<GLsync>(f));
    for (auto& [key, g] : meshes_) FreeBuffers(g);
    FreeBuffers(lineMesh_);
    FreeBuffers(warmMesh_);
    FreeBuffers(coveredMesh_);
    for (auto& [key, t] : textures_) {
        if (t.texture) glDeleteTextures(1, &t.texture);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
    if (white_) glDeleteTextures(1, &white_);
    if (noShadow_) glDeleteTextures(1, &noShadow_);
    for (ShadowMap* m : {&cityShadow_, &movingShadow_}) {
        if (m->texture) glDeleteTextures(1, &m->texture);
        if (m->fbo) glDeleteFramebuffers(1, &m->fbo);
    }
    if (probeColor_) glDeleteTextures(1, &probeColor_);
    if (probeDepth_) glDeleteRenderbuffers(1, &probeDepth_);
    for (unsigned fbo : {frameFbo_, sceneFbo_, probeFbo_})
        if (fbo) glDeleteFramebuffers(1, &fbo);
    for (unsigned rb : {frameColor_, frameDepth_, sceneColor_, sceneDepth_})
        if (rb) glDeleteRenderbuffers(1, &rb);
}

bool GlRenderer::Init(std::string* error) {
    // The common variant now, so a broken shader shows at start.
    cameraVariant_ = 0;
    UseLit(0);
    if (!current_) {
        if (error) *error = buildError_;
        return false;
    }
    if (!depth_.Build(kDepthVertex, kDepthFragment, error)) return false;
    // The small frame in the render targets' formats where their states are built ahead.
    glGenTextures(1, &probeColor_);
    glBindTexture(GL_TEXTURE_2D, probeColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &probeDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, probeDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glGenFramebuffers(1, &probeFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, probeFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, probeColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, probeDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Mesh warm("Warm-up");
    warm.setVertices({{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}});
    warm.setTriangles({0, 1, 2});
    UploadInto(warmMesh_, warm);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The shadow sampler's stand-in while there are no shadows: a depth texture that lights everything.
    const float farthest = 1.0f;
    glGenTextures(1, &noShadow_);
    glBindTexture(GL_TEXTURE_2D, noShadow_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return true;
}

void GlRenderer::UploadInto(GpuMesh& g, const Mesh& mesh) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const auto& pos = mesh.vertices();
    const auto& nrm = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& col = mesh.colors();
    const PackedLayout layout = PackedLayout::For(mesh);
    std::vector<std::uint8_t> data(pos.size() * static_cast<std::size_t>(layout.stride));
    for (std::size_t i = 0; i < pos.size(); ++i)
        layout.Write(data.data() + i * static_cast<std::size_t>(layout.stride), pos[i],
                     i < nrm.size() ? nrm[i] : Vector3::up(), i < uv.size() ? uv[i] : Vector2{},
                     i < col.size() ? col[i] : Color::white());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_DYNAMIC_DRAW);
    layout.Bind();
    // Sixteen-bit indices where they reach every vertex: half the index memory and fetch.
    const bool shortIndices = pos.size() <= 65536;
    std::vector<GLuint> idx;
    idx.reserve(mesh.triangles().size());
    for (int i : mesh.triangles())
        if (i >= 0 && i < mesh.vertexCount()) idx.push_back(static_cast<GLuint>(i));
    idx.resize(idx.size() - idx.size() % 3);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    if (shortIndices) {
        const std::vector<GLushort> shorts(idx.begin(), idx.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * sizeof(GLushort)),
                     shorts.data(), GL_DYNAMIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                     GL_DYNAMIC_DRAW);
    }
    g.indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    g.indexCount = static_cast<int>(idx.size());
    g.version = mesh.version();
}

GlRenderer::GpuMesh& GlRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // A new mesh may reuse a freed one's address: the weak owner tells them apart.
    // A mesh whose lists are freed keeps the copy it has here.
    if ((g.owner.lock() != mesh || g.version != mesh->version()) && mesh->readable()) {
        g.owner = mesh;
        UploadInto(g, *mesh);
    }
    return g;
}

GlRenderer::GpuTexture& GlRenderer::TextureEntry(const std::shared_ptr<Texture>& tex) {
    GpuTexture& g = textures_[tex.get()];
    const bool same = g.owner.lock() == tex;
    if (!same) {
        g.owner = tex;
        g.version = 0;
        g.width = g.height = 0;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    if (tex->isRenderTarget()) {
        if (g.width != tex->width() || g.height != tex->height()) {
            g.width = tex->width();
            g.height = tex->height();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            GLint bound = 0;  // may be created in the middle of another camera's pass
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            if (!g.fbo) glGenFramebuffers(1, &g.fbo);
            if (!g.depth) glGenRenderbuffers(1, &g.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
            glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        }
        return g;
    }
    if (g.version != tex->version()) {
        // Texture rows run top first; OpenGL wants the bottom row (v = 0) first.
        const int w = tex->width(), h = tex->height();
        std::vector<std::uint8_t> flipped(tex->pixels().size());
        for (int y = 0; y < h; ++y)
            std::copy_n(tex->pixels().begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4,
                        flipped.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        const bool point = tex->filterMode == Texture::FilterMode::Point;
        if (!point) {
            const std::vector<MipLevel> mips = MipChainRgba8(flipped.data(), w, h);
            // Made here rather than by glGenerateMipmap (see MipChain.h).
            for (std::size_t k = 0; k < mips.size(); ++k)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(k + 1), GL_RGBA8, mips[k].width,
                             mips[k].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, mips[k].pixels.data());
        }
        // One mip level per lookup: the blend between two costs a software rasteriser twice the fetches.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        const GLint wrap = tex->wrapMode == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.width = w;
        g.height = h;
        g.version = tex->version();
    }
    return g;
}

unsigned GlRenderer::TextureHandle(const std::shared_ptr<Texture>& texture) {
    return texture ? TextureEntry(texture).texture : 0;
}

unsigned GlRenderer::TextureHandleByName(const std::string& name) const {
    for (const auto& [key, g] : textures_)
        if (auto t = g.owner.lock(); t && t->name() == name) return g.texture;
    return 0;
}

namespace {

// (Re)allocates a colour + depth frame of the given size.
void EnsureOffscreen(unsigned& fbo, unsigned& color, unsigned& depth, int& w, int& h, int width, int height) {
    if (fbo && width == w && height == h) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    w = width;
    h = height;
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

}  // namespace

void GlRenderer::EnsureFrame(int width, int height) {
    const float scale = std::clamp(renderScale, 0.25f, 1.0f);
    const int sw = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * scale)));
    if (drawToWindow) {
        frameW_ = width;
        frameH_ = height;
        outputFbo_ = 0;
    } else {
        EnsureOffscreen(frameFbo_, frameColor_, frameDepth_, frameW_, frameH_, width, height);
        outputFbo_ = frameFbo_;
    }
    if (sw == width && sh == height) {
        drawFbo_ = outputFbo_;
        sceneW_ = width;
        sceneH_ = height;
    } else {
        EnsureOffscreen(sceneFbo_, sceneColor_, sceneDepth_, sceneW_, sceneH_, sw, sh);
        drawFbo_ = sceneFbo_;
    }
}

void GlRenderer::DropMergedSources() {
    if (sourcesGeneration_ == batcher_.generation()) return;
    sourcesGeneration_ = batcher_.generation();
    // A mesh shared with something drawn on its own (or one that leaves the city later) is uploaded again
    // when drawn; its lists are still there.
    std::unordered_set<const Mesh*> drawnAlone, mergedOnly;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Mesh* mesh = items_[i].mesh().get();
        if (!items_[i].meshRenderer || !mesh) continue;
        (merged_[i] ? mergedOnly : drawnAlone).insert(mesh);
    }
    for (const Mesh* m : mergedOnly) {
        if (drawnAlone.count(m)) continue;
        auto it = meshes_.find(m);
        if (it == meshes_.end()) continue;
        FreeBuffers(it->second);
        meshes_.erase(it);
    }
}

void GlRenderer::DropExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            FreeBuffers(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.texture);
            if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
            if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

GlRenderer::SunSetup GlRenderer::PrepareSun(const std::vector<Light*>& lights, Camera* focus) {
    SunSetup sun;
    const Light* best = nullptr;
    for (const Light* l : lights)
        if (l->type == Light::Type::Directional && (!best || l->intensity > best->intensity)) best = l;
    if (!best) return sun;
    sun.present = true;
    sun.direction = best->direction().normalized();
    sun.color = Color(best->color.r * best->intensity, best->color.g * best->intensity,
                      best->color.b * best->intensity);
    sun.shadows = shadows && best->shadows;
    if (sun.shadows) RenderShadows(sun, focus);
    return sun;
}

Matrix4x4 GlRenderer::SunViewProj(Vector3 direction, Vector3 centre, float halfSize) const {
    // An orthographic box along the sun's rays. Both maps share the depth range, so one bias fits both.
    Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const float reach = shadowDistance * 4.0f;
    Vector3 eye = centre - direction * (reach * 0.5f);
    Matrix4x4 view = ViewFromPlacement(eye, Quaternion::LookRotation(direction, up));
    return Matrix4x4::Ortho(-halfSize, halfSize, -halfSize, halfSize, 0.1f, reach) * view;
}

void GlRenderer::EnsureShadowMap(ShadowMap& map, int size) {
    size = std::max(size, 16);
    if (map.fbo && map.size == size) return;
    if (!map.fbo) {
        glGenFramebuffers(1, &map.fbo);
        glGenTextures(1, &map.texture);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Compared in the sampler: one filtered fetch tests four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    map.size = size;
    map.valid = false;
}

void GlRenderer::GatherCasters() {
    casters_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const RenderScene::Item& item = items_[i];
        MeshRenderer* mr = item.meshRenderer;
        if (merged_[i] || !mr || !mr->castShadows || !item.mesh()) continue;
        const auto& mats = mr->sharedMaterials();
        const Material* m = mats.empty() ? nullptr : mats[0].get();
        if (m && m->shading == Material::Shading::Transparent) continue;
        casters_.push_back({item.mesh(), item.localToWorld, item.bounds(), false});
    }
    for (const StaticBatcher::Batch* b : batcher_.batches())
        if (b->castShadows) casters_.push_back({b->mesh, Matrix4x4::identity(), b->bounds, true});
}

void GlRenderer::DrawShadowCasters(ShadowMap& map, bool still) {
    glBindFramebuffer(GL_FRAMEBUFFER, map.fbo);
    glViewport(0, 0, map.size, map.size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // thin shapes (planes, quads) must cast shadows from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uViewProj", map.viewProj);
    const Frustum reach(map.viewProj);
    for (const ShadowCaster& c : casters_) {
        if (c.still != still || !reach.MayShow(c.bounds)) continue;
        depth_.Set("uModel", c.place);
        DrawMesh(Upload(c.mesh));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    map.valid = true;
}

void GlRenderer::RenderShadows(SunSetup& sun, Camera* focus) {
    GatherCasters();
    const bool cityChanged = cityShadowGeneration_ != batcher_.generation();
    cityShadowGeneration_ = batcher_.generation();
    // Centred a little ahead of the camera, where most of the view is.
    const Vector3 ahead =
        focus ? focus->transform().position() + focus->transform().forward() * (shadowDistance * 0.5f)
              : Vector3::zero();
    const float cityHalf = shadowDistance * 2.0f;
    EnsureShadowMap(cityShadow_, shadowMapSize);
    EnsureShadowMap(movingShadow_, movingShadowMapSize);
    // Drawn again when the moving things' square would reach past the city's map (a margin of a quarter),
    // or the still casters changed. The centre sits on whole texels, so a redrawn map does not shimmer.
    Vector3 offset = ahead - cityShadow_.centre;
    offset.y = 0.0f;
    const bool nearEdge = std::max(std::fabs(offset.x), std::fabs(offset.z)) > cityHalf - shadowDistance * 1.25f;
    const Vector3 sunDir = sun.direction;
    if (!cityShadow_.valid || cityChanged || nearEdge || cityShadow_.sunDir != sunDir) {
        const float texel = 2.0f * cityHalf / static_cast<float>(cityShadow_.size);
        cityShadow_.centre = {std::round(ahead.x / texel) * texel, 0.0f, std::round(ahead.z / texel) * texel};
        cityShadow_.sunDir = sunDir;
        cityShadow_.viewProj = SunViewProj(sunDir, cityShadow_.centre, cityHalf);
        DrawShadowCasters(cityShadow_, true);
        ++stats_.cityShadowBakes;
    }
    bool anyMoving = false;
    for (const ShadowCaster& c : casters_) anyMoving = anyMoving || !c.still;
    sun.movingShadows = anyMoving;
    if (anyMoving) {
        movingShadow_.centre = ahead;
        movingShadow_.viewProj = SunViewProj(sunDir, ahead, shadowDistance);
        DrawShadowCasters(movingShadow_, false);
        ++stats_.movingShadowPasses;
    }
}

void GlRenderer::UseLit(int extra) {
    int v = cameraVariant_ | extra;
    if (!lit_[v]) {
        std::string defines = "#version 330 core\n";
        if (v & kShadows) defines += "#define SHADOWS 1\n";
        if (v & kLamps) defines += "#define LAMPS 1\n";
        if (v & kTwoSided) defines += "#define TWO_SIDED 1\n";
        if (v & kUntextured) defines += "#define UNTEXTURED 1\n";
        lit_[v] = std::make_unique<GlShader>();
        const std::string vs = defines + kLitVertex, fs = defines + kLitFragment;
        if (!lit_[v]->Build(vs.c_str(), fs.c_str(), &buildError_) && v != 0)
            Debug::LogError("3D renderer: shader variant " + std::to_string(v) + " failed: " + buildError_);
    }
    // A variant that failed draws with the plain one rather than not at all.
    if (lit_[v]->id() == 0) v = 0;
    GlShader* s = lit_[v] && lit_[v]->id() ? lit_[v].get() : nullptr;
    if (!s) {
        current_ = nullptr;
        return;
    }
    if (s != current_) s->Use();
    current_ = s;
    litVariant_ = v;
    if (litCamera_[v] != cameraSerial_ && cameraUniforms_) {
        litCamera_[v] = cameraSerial_;
        cameraUniforms_(*s);
    }
}

namespace {

// Blended surfaces mix over what is behind and leave the depth as it was; the rest write it.
void SetBlending(bool blended) {
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

}  // namespace

int GlRenderer::VariantFor(const Material* m) const {
    return (m ? m : &defaultMaterial_)->mainTexture() ? 0 : kUntextured;
}

void GlRenderer::BindMaterial(const Material* m, bool doubleSided) {
    if (!m) m = &defaultMaterial_;
    current_->Set("uColor", m->color());
    Color e = m->emissionColor();
    current_->Set("uEmission", Vector3{e.r, e.g, e.b});
    current_->Set("uLit", m->shading == Material::Shading::Unlit ? 0 : 1);
    Vector2 s = m->mainTextureScale(), o = m->mainTextureOffset();
    const float st[4] = {s.x, s.y, o.x, o.y};
    current_->SetArray4("uTexST", st, 1);
    glActiveTexture(GL_TEXTURE0);
    auto tex = m->mainTexture();
    // An untextured surface drawn with a textured variant (a renderer of several materials) skips the fetch.
    current_->Set("uTextured", tex ? 1 : 0);
    const unsigned texture = tex ? TextureEntry(tex).texture : white_;
    glBindTexture(GL_TEXTURE_2D, texture);
    const bool blend = m->shading == Material::Shading::Transparent;
    NoteDrawState(blend, texture);
    SetBlending(blend);
    if (doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void GlRenderer::NoteDrawState(bool blended, unsigned texture) {
    seenStates_.insert({litVariant_, blended, texture, passFbo_});
}

void GlRenderer::WarmOneState(Vector3 eye, Vector3 forward) {
    // Behind the eye: clipped whole, nothing drawn, but the state is built.
    const auto warm = [&](const DrawState& state) {
        const auto [variant, blended, texture, fbo] = state;
        if (!glIsTexture(texture)) return;
        const int camera = cameraVariant_;
        cameraVariant_ = variant & ~(kTwoSided | kUntextured);
        UseLit(variant & (kTwoSided | kUntextured));
        cameraVariant_ = camera;
        current_->Set("uModel", Matrix4x4::Translate(eye - forward * 10.0f));
        current_->SetMat3("uNormalMat", Matrix4x4::identity());
        SetBlending(blended);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(warmMesh_.vao);
        glDrawElements(GL_TRIANGLES, warmMesh_.indexCount, warmMesh_.indexType, nullptr);
        current_ = nullptr;  // the next draw sets its own variant and uniforms again
    };
    // One build a frame at most, and none in the first (the launch waits for it).
    if (frameSerial_ <= 1 || warmedFrame_ == frameSerial_) return;
    for (const auto& [variant, blended, texture, fbo] : seenStates_) {
        if (fbo != passFbo_) continue;
        const DrawState sibling{variant ^ kLamps, blended, texture, fbo};
        if (seenStates_.count(sibling) || !warmedStates_.insert(sibling).second) continue;
        warmedFrame_ = frameSerial_;
        warm(sibling);
        return;
    }
    // Render targets (the map, the smaller scene of the low preset) have a frame format of their own: their
    // states are built ahead, lamps on and off, in a small frame of that format before one is drawn into.
    if (!probeFbo_) return;
    for (const auto& [variant, blended, texture, fbo] : seenStates_)
        for (const int v : {variant, variant ^ kLamps}) {
            const DrawState probe{v, blended, texture, probeFbo_};
            if (!warmedStates_.insert(probe).second) continue;
            warmedFrame_ = frameSerial_;
            glBindFramebuffer(GL_FRAMEBUFFER, probeFbo_);
            warm(probe);
            glBindFramebuffer(GL_FRAMEBUFFER, passFbo_);
            return;
        }
}

void GlRenderer::DrawMesh(const GpuMesh& g, int indices) {
    const int count = indices < 0 ? g.indexCount : std::min(indices, g.indexCount);
    if (count <= 0) return;
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, count, g.indexType, nullptr);
    Drawn(count / 3);
}

void GlRenderer::Drawn(int triangles) {
    ++stats_.drawCalls;
    stats_.triangles += triangles;
    // The rasteriser's threads start on what is set up so far while the rest is issued.
    trianglesSinceFlush_ += triangles;
    if (flushTriangles > 0 && trianglesSinceFlush_ >= flushTriangles) HandOver();
}

void GlRenderer::HandOver() {
    trianglesSinceFlush_ = 0;
    // The oldest of the parts waiting must be drawn before this one is handed over.
    if (auto* oldest = static_cast<GLsync>(handOvers_[nextHandOver_])) {
        glClientWaitSync(oldest, 0, GLuint64(1'000'000'000));  // a second at most: never hang on a lost fence
        glDeleteSync(oldest);
    }
    handOvers_[nextHandOver_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextHandOver_ = (nextHandOver_ + 1) % handOvers_.size();
    glFlush();
}

void GlRenderer::DrawRanges(const GpuMesh& g, const std::vector<std::pair<int, int>>& ranges) {
    if (ranges.size() == 1 && ranges[0].first == 0) {
        DrawMesh(g, ranges[0].second);
        return;
    }
    rangeCounts_.clear();
    rangeOffsets_.clear();
    const std::uintptr_t bytes = g.indexType == GL_UNSIGNED_SHORT ? sizeof(GLushort) : sizeof(GLuint);
    int triangles = 0;
    for (const auto& [first, count] : ranges) {
        const int n = std::min(count, g.indexCount - first);
        if (n <= 0) continue;
        rangeCounts_.push_back(n);
        rangeOffsets_.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * bytes));
        triangles += n / 3;
    }
    if (rangeCounts_.empty()) return;
    glBindVertexArray(g.vao);
    glMultiDrawElements(GL_TRIANGLES, rangeCounts_.data(), g.indexType, rangeOffsets_.data(),
                        static_cast<GLsizei>(rangeCounts_.size()));
    Drawn(triangles);
}

void GlRenderer::RenderCamera(Camera& cam, const SunSetup& sun, const std::vector<Light*>& lights, Part part) {
    int targetW = 0, targetH = 0;
    if (cam.targetTexture) {
        GpuTexture& t = TextureEntry(cam.targetTexture);
        if (!cam.targetTexture->isRenderTarget() || !t.fbo) return;  // only render targets can be drawn into
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        passFbo_ = t.fbo;
        targetW = t.width;
        targetH = t.height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        passFbo_ = drawFbo_;
        targetW = sceneW_;
        targetH = sceneH_;
    }
    Rect r = cam.pixelRect(targetW, targetH);
    GLint vx = static_cast<GLint>(std::lround(r.x)), vy = static_cast<GLint>(std::lround(r.y));
    GLsizei vw = static_cast<GLsizei>(std::lround(r.width)), vh = static_cast<GLsizei>(std::lround(r.height));
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    const bool screen = !cam.targetTexture;
    // The pass's scissor box (lamps narrow it for a while, see below).
    GLint passX0 = vx, passY0 = vy, passX1 = vx + vw, passY1 = vy + vh;
    if (redrawing_ && screen) {
        passX0 = std::max(vx, redrawBox_[0]);
        passY0 = std::max(vy, redrawBox_[1]);
        passX1 = std::min(vx + vw, redrawBox_[2]);
        passY1 = std::min(vy + vh, redrawBox_[3]);
        if (passX1 <= passX0 || passY1 <= passY0) return;
    }
    glScissor(passX0, passY0, passX1 - passX0, passY1 - passY0);
    glDepthMask(GL_TRUE);
    switch (part == Part::kRest ? Camera::ClearFlags::Nothing : cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
            glClearColor(skyColor.r, skyColor.g, skyColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    ++stats_.cameras;
    if (screen && !redrawing_ && !covered.empty() && cam.clearFlags != Camera::ClearFlags::Nothing) {
        LayCovered();
        glViewport(vx, vy, vw, vh);
    }

    const float aspect = cam.aspect(targetW, targetH);
    const Matrix4x4 viewProj =
        part == Part::kRest ? picture_.viewProj : cam.projectionMatrix(aspect) * cam.worldToCameraMatrix();
    const Vector3 eye = part == Part::kRest ? picture_.eye : cam.transform().position();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our triangles are clockwise seen from the front.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sun.shadows ? cityShadow_.texture : noShadow_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sun.movingShadows ? movingShadow_.texture : noShadow_);

    // The lamps nearest the camera (a spread picture's rest: those of its first part).
    std::vector<const Light*> lamps;
    if (part != Part::kRest)
        for (const Light* l : lights)
            if (l->type != Light::Type::Directional && l->intensity > 0.0f) lamps.push_back(l);
    std::sort(lamps.begin(), lamps.end(), [&](const Light* a, const Light* b) {
        return (a->transform().position() - eye).sqrMagnitude() <
               (b->transform().position() - eye).sqrMagnitude();
    });
    if (lamps.size() > kMaxLamps) lamps.resize(kMaxLamps);
    std::array<float, 4 * kMaxLamps> posRange{}, colors{}, dirCos{};
    int lampCount = static_cast<int>(lamps.size());
    if (part == Part::kRest) {
        lampCount = picture_.lampCount;
        std::copy(picture_.posRange.begin(), picture_.posRange.end(), posRange.begin());
        std::copy(picture_.colors.begin(), picture_.colors.end(), colors.begin());
        std::copy(picture_.dirCos.begin(), picture_.dirCos.end(), dirCos.begin());
    }
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const Light* l = lamps[i];
        Vector3 p = l->transform().position(), d = l->direction();
        float k = l->intensity;
        float cosHalf = l->type == Light::Type::Spot ? std::cos(l->spotAngle * 0.5f * Mathf::Deg2Rad) : -2.0f;
        const float pr[4] = {p.x, p.y, p.z, l->range},
                    c[4] = {l->color.r * k, l->color.g * k, l->color.b * k, 1},
                    dc[4] = {d.x, d.y, d.z, cosHalf};
        std::copy_n(pr, 4, posRange.begin() + 4 * i);
        std::copy_n(c, 4, colors.begin() + 4 * i);
        std::copy_n(dc, 4, dirCos.begin() + 4 * i);
    }

    cameraVariant_ = sun.shadows ? kShadows : 0;
    // Lamps light only what lies within their range (a bus's indicators reach 4 m), and the lamp loop is the
    // costliest part of a pixel. So a surface no lamp reaches is drawn by the variant without it, and an
    // opaque one a lamp reaches is drawn without it first and then again with it inside the rectangle of the
    // view where it can be lit (its box cut to each lamp's reach, projected); the depth test (less or equal)
    // lets the second draw replace just the pixels the first one left. Outside that rectangle the lamps add
    // nothing, so the picture is the same. Where such a box reaches behind the eye, or for a blended surface
    // (which must not mix twice), the lamps are drawn everywhere.
    //
    // The rectangle is kept to where on the view each lamp's range (a sphere) can fall, in NDC, when it lies
    // wholly before the eye (for a lamp close to the camera much less than its box), and a spot's to its cone.
    struct Outline {
        bool known = false;
        float x0 = -1, y0 = -1, x1 = 1, y1 = 1;
    };
    std::array<Outline, kMaxLamps> outlines{};
    for (int i = 0; i < lampCount; ++i) {
        const Vector3 c{posRange[4 * i], posRange[4 * i + 1], posRange[4 * i + 2]};
        const float r2 = posRange[4 * i + 3] * posRange[4 * i + 3];
        const auto dot3 = [&](int row, Vector3 v) {
            return viewProj(row, 0) * v.x + viewProj(row, 1) * v.y + viewProj(row, 2) * v.z;
        };
        const Vector3 w3{viewProj(3, 0), viewProj(3, 1), viewProj(3, 2)};
        const float w = dot3(3, c) + viewProj(3, 3);  // the centre's clip w
        const float lead = w * w - r2 * dot3(3, w3);
        if (w <= 0.0f || lead <= 1e-6f * w * w) continue;  // the sphere reaches the eye's plane
        // The view's edge at NDC x is the plane row0 - x row3 (row1 for y); it touches the sphere where its
        // distance from the centre is the range: a quadratic in x, whose roots bound the outline.
        bool known = true;
        const auto bounds = [&](int row, float& lo, float& hi) {
            const Vector3 a3{viewProj(row, 0), viewProj(row, 1), viewProj(row, 2)};
            const float a = dot3(row, c) + viewProj(row, 3);
            const float half = a * w - r2 * dot3(row, w3);
            const float disc = half * half - lead * (a * a - r2 * dot3(row, a3));
            if (disc < 0.0f) {
                known = false;
                return;
            }
            lo = (half - std::sqrt(disc)) / lead;
            hi = (half + std::sqrt(disc)) / lead;
        };
        Outline& e = outlines[i];
        bounds(0, e.x0, e.x1);
        bounds(1, e.y0, e.y1);
        e.known = known;
    }
    std::array<LampSpace, kMaxLamps> spaces{};
    for (int i = 0; i < lampCount; ++i) {
        LampSpace& l = spaces[i];
        l.position = {posRange[4 * i], posRange[4 * i + 1], posRange[4 * i + 2]};
        l.range = posRange[4 * i + 3];
        const Vector3 reach{l.range, l.range, l.range};
        l.lo = l.position - reach;
        l.hi = l.position + reach;
        // A spot adds nothing outside its cone (where the shader's dot(-l, d) is at most its cosine).
        const Vector3 d{dirCos[4 * i], dirCos[4 * i + 1], dirCos[4 * i + 2]};
        const float length = d.magnitude();
        if (dirCos[4 * i + 3] < -1.5f || length <= 0.0f) continue;
        const float cosine = dirCos[4 * i + 3] / length;
        if (cosine <= 0.2f || cosine > 1.0f) continue;
        const Vector3 axis = d * (1.0f / length);
        const Vector3 u = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3{1, 0, 0}).normalized();
        const Vector3 v = Vector3::Cross(axis, u);
        const float across = l.range * std::sqrt(1.0f - cosine * cosine) / cosine;
        std::array<Vector3, 5> tip{l.position};
        for (int k = 0; k < 4; ++k)
            tip[static_cast<std::size_t>(k + 1)] =
                l.position + axis * l.range + u * ((k & 1) ? across : -across) + v * ((k & 2) ? across : -across);
        Vector3 lo = tip[0], hi = tip[0];
        float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
        bool before = true;  // every point before the eye
        for (const Vector3& q : tip) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z)};
            const float cw = viewProj(3, 0) * q.x + viewProj(3, 1) * q.y + viewProj(3, 2) * q.z + viewProj(3, 3);
            if (cw <= 1e-3f) {
                before = false;
                continue;
            }
            const float cx = viewProj(0, 0) * q.x + viewProj(0, 1) * q.y + viewProj(0, 2) * q.z + viewProj(0, 3);
            const float cy = viewProj(1, 0) * q.x + viewProj(1, 1) * q.y + viewProj(1, 2) * q.z + viewProj(1, 3);
            x0 = std::min(x0, cx / cw);
            x1 = std::max(x1, cx / cw);
            y0 = std::min(y0, cy / cw);
            y1 = std::max(y1, cy / cw);
        }
        l.lo = {std::max(l.lo.x, lo.x), std::max(l.lo.y, lo.y), std::max(l.lo.z, lo.z)};
        l.hi = {std::min(l.hi.x, hi.x), std::min(l.hi.y, hi.y), std::min(l.hi.z, hi.z)};
        if (!before) continue;
        Outline& e = outlines[i];
        if (!e.known) e = {true, x0, y0, x1, y1};
        e.x0 = std::max(e.x0, x0);
        e.y0 = std::max(e.y0, y0);
        e.x1 = std::min(e.x1, x1);
        e.y1 = std::min(e.y1, y1);
    }
    const auto lampsReach = [&](const Bounds& box) {
        LampReach reach;
        const Vector3 lo = box.center - box.extents, hi = box.center + box.extents;
        float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
        for (int i = 0; i < lampCount && !reach.everywhere; ++i) {
            const Vector3 p{posRange[4 * i], posRange[4 * i + 1], posRange[4 * i + 2]};
            const float range = posRange[4 * i + 3];
            const Vector3 nearest = box.ClosestPoint(p);
            if ((nearest - p).sqrMagnitude() >= range * range) continue;
            const LampSpace& space = spaces[i];
            const Vector3 cutLo{std::max(lo.x, space.lo.x), std::max(lo.y, space.lo.y), std::max(lo.z, space.lo.z)};
            const Vector3 cutHi{std::min(hi.x, space.hi.x), std::min(hi.y, space.hi.y), std::min(hi.z, space.hi.z)};
            if (cutLo.x > cutHi.x || cutLo.y > cutHi.y || cutLo.z > cutHi.z) continue;
            reach.any = true;
            // The box cut to where the lamp can light, projected; then no more than the lamp's own outline.
            float lx0 = 1.0f, ly0 = 1.0f, lx1 = -1.0f, ly1 = -1.0f;
            bool behind = false;
            for (int k = 0; k < 8 && !behind; ++k) {
                const Vector3 c{(k & 1) ? cutHi.x : cutLo.x, (k & 2) ? cutHi.y : cutLo.y, (k & 4) ? cutHi.z : cutLo.z};
                float clip[4];
                for (int row = 0; row < 4; ++row)
                    clip[row] = viewProj(row, 0) * c.x + viewProj(row, 1) * c.y + viewProj(row, 2) * c.z +
                                viewProj(row, 3);
                behind = clip[3] <= 1e-3f;
                if (behind) break;
                lx0 = std::min(lx0, clip[0] / clip[3]);
                lx1 = std::max(lx1, clip[0] / clip[3]);
                ly0 = std::min(ly0, clip[1] / clip[3]);
                ly1 = std::max(ly1, clip[1] / clip[3]);
            }
            // A box that reaches behind the eye gets the lamps in one draw: a second pass so near the eye
            // (the cabin) would not always meet the first one's depth.
            if (behind) {
                reach.everywhere = true;
                break;
            }
            const Outline& sphere = outlines[i];
            if (sphere.known) {
                lx0 = std::max(lx0, sphere.x0);
                ly0 = std::max(ly0, sphere.y0);
                lx1 = std::min(lx1, sphere.x1);
                ly1 = std::min(ly1, sphere.y1);
            }
            if (lx1 < lx0 || ly1 < ly0) continue;  // the sphere's outline misses the box's
            x0 = std::min(x0, lx0);
            x1 = std::max(x1, lx1);
            y0 = std::min(y0, ly0);
            y1 = std::max(y1, ly1);
        }
        if (!reach.any || reach.everywhere) return reach;
        // Whole pixels round it, one more on each side, within the pass's scissor box.
        const auto pixelX = [&](float ndc) { return vx + (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * vw; };
        const auto pixelY = [&](float ndc) { return vy + (std::clamp(ndc, -1.0f, 1.0f) * 0.5f + 0.5f) * vh; };
        const GLint left = std::max(passX0, static_cast<GLint>(std::floor(pixelX(x0))) - 1);
        const GLint right = std::min(passX1, static_cast<GLint>(std::ceil(pixelX(x1))) + 1);
        const GLint bottom = std::max(passY0, static_cast<GLint>(std::floor(pixelY(y0))) - 1);
        const GLint top = std::min(passY1, static_cast<GLint>(std::ceil(pixelY(y1))) + 1);
        reach.x = left;
        reach.y = bottom;
        reach.w = std::max(0, right - left);
        reach.h = std::max(0, top - bottom);
        return reach;
    };
    // Issues one surface: issue(variant bits) sets its program, uniforms and material and draws.
    const auto withLamps = [&](const LampReach& reach, bool blended, const auto& issue) {
        if (!reach.any || blended || reach.everywhere) {
            issue(reach.any ? kLamps : 0);
            return;
        }
        issue(0);
        if (reach.w <= 0 || reach.h <= 0) return;
        glScissor(reach.x, reach.y, reach.w, reach.h);
        const int draws = stats_.drawCalls, triangles = stats_.triangles;
        issue(kLamps);
        stats_.lampRedraws += stats_.drawCalls - draws;
        stats_.drawCalls = draws;
        stats_.triangles = triangles;
        glScissor(passX0, passY0, passX1 - passX0, passY1 - passY0);
    };
    ++cameraSerial_;
    current_ = nullptr;  // the shadow pass or the HUD used another program
    cameraUniforms_ = [&, viewProj, lampCount, posRange, colors, dirCos](GlShader& lit) {
        lit.Set("uViewProj", viewProj);
        lit.Set("uSky", Vector3{ambientSky.r, ambientSky.g, ambientSky.b});
        lit.Set("uGround", Vector3{ambientGround.r, ambientGround.g, ambientGround.b});
        lit.Set("uSunDir", sun.direction);
        lit.Set("uSunColor", sun.present ? Vector3{sun.color.r, sun.color.g, sun.color.b} : Vector3{});
        lit.Set("uCityShadowViewProj", cityShadow_.viewProj);
        lit.Set("uMovingShadowViewProj", movingShadow_.viewProj);
        lit.Set("uMovingShadows", sun.movingShadows ? 1 : 0);
        lit.Set("uMainTex", 0);
        lit.Set("uCityShadowMap", 1);
        lit.Set("uMovingShadowMap", 2);
        lit.Set("uLampCount", lampCount);
        lit.SetArray4("uLampPosRange", posRange.data(), kMaxLamps);
        lit.SetArray4("uLampColor", colors.data(), kMaxLamps);
        lit.SetArray4("uLampDirCos", dirCos.data(), kMaxLamps);
    };

    struct Pending {
        const RenderScene::Item* item;  // nullptr for a merged batch
        const StaticBatcher::Batch* batch;
        float distance;
        LampReach lamps;
    };
    std::vector<Pending> transparent;
    const auto inView = [&](int layer) {
        return layer >= 0 && layer <= 31 && (static_cast<unsigned>(cam.cullingMask) & (1u << layer));
    };
    auto draw = [&](const RenderScene::Item& item, const LampReach& lampReach, bool transparentPass) {
        Renderer* rend = item.renderer;
        const auto& mats = rend->sharedMaterials();
        auto wants = [&](const Material* m) {
            bool t = m && m->shading == Material::Shading::Transparent;
            return t == transparentPass;
        };
        if (LineRenderer* line = item.line) {
            const Material* m = mats.empty() ? nullptr : mats[0].get();
            if (!wants(m)) return;
            line->BakeMesh(lineScratch_, eye);
            if (lineScratch_.vertexCount() == 0) return;
            UploadInto(lineMesh_, lineScratch_);
            const float lift = m ? m->GetFloat(kLineLift) : 0.0f;
            withLamps(lampReach, transparentPass, [&](int lampBits) {
                UseLit(kTwoSided | VariantFor(m) | lampBits);
                current_->Set("uModel", Matrix4x4::Translate({0, lift, 0}));
                current_->SetMat3("uNormalMat", Matrix4x4::identity());
                current_->Set("uShadowed", sun.shadows && rend->receiveShadows ? 1 : 0);
                BindMaterial(m, true);
                DrawMesh(lineMesh_);
            });
            ++stats_.lines;
            return;
        }
        if (!item.meshRenderer) return;
        // Nothing of this renderer in this pass: skip the upload and the matrices.
        bool any = mats.empty() && !transparentPass;
        for (const auto& m : mats) any = any || wants(m.get());
        if (!any) return;
        const std::shared_ptr<Mesh>& mesh = item.mesh();
        if (!mesh) return;
        const GpuMesh& g = Upload(mesh);
        const Matrix4x4 normalMatrix = NormalMatrix(item.localToWorld);
        withLamps(lampReach, transparentPass, [&](int lampBits) {
            UseLit((mats.size() == 1 ? VariantFor(mats[0].get()) : 0) | lampBits);
            current_->Set("uModel", item.localToWorld);
            current_->SetMat3("uNormalMat", normalMatrix);
            current_->Set("uShadowed", sun.shadows && rend->receiveShadows ? 1 : 0);
            if (mats.empty()) {
                BindMaterial(nullptr, false);
                DrawMesh(g);
                return;
            }
            for (const auto& m : mats) {
                if (!wants(m.get())) continue;
                BindMaterial(m.get(), false);
                DrawMesh(g);
            }
        });
    };
    // Only what may show in this view, the opaque surfaces nearest first, so the depth test spares the
    // shading of what they hide.
    const Frustum frustum(viewProj);
    // Down a street the houses on both sides hide the rest of the city: what lies wholly behind the solid
    // boxes in view is left out. A map (orthographic, from above) sees over them.
    const OcclusionMap* hidden = nullptr;
    if (!cam.orthographic && !solids_.empty()) {
        const float tanV = std::tan(0.5f * cam.VerticalFieldOfView(aspect) * Mathf::Deg2Rad);
        const float reach = cam.nearClipPlane * std::sqrt(1.0f + tanV * tanV * (1.0f + aspect * aspect));
        occlusion_.Begin(viewProj, eye, cam.nearClipPlane, reach * 1.01f + 0.01f);
        for (const auto& [corners, layer] : solids_)
            if (inView(layer)) occlusion_.AddSolid(corners);
        hidden = &occlusion_;
    }
    const auto occluded = [&](const Bounds& box) {
        const bool out = hidden && hidden->Hides(box);
        stats_.occluded += out ? 1 : 0;
        return out;
    };
    std::vector<Pending> opaque;
    opaque.reserve(items_.size());
    // A spread picture's rest draws the squares its first part left (all of them if the city was merged
    // again since), then what is blended.
    const float drawnUpTo =
        part == Part::kRest && picture_.generation == batcher_.generation() ? picture_.split : -1.0f;
    for (const StaticBatcher::Batch* b : batcher_.batches())
        if (inView(b->layer) && frustum.MayShow(b->bounds) && !occluded(b->bounds))
            if (const float d = (b->bounds.center - eye).sqrMagnitude(); d > drawnUpTo)
                opaque.push_back({nullptr, b, d, lampsReach(b->bounds)});
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const RenderScene::Item& item = items_[i];
        if (merged_[i] || !inView(item.layer)) continue;
        Bounds box = item.bounds();
        bool anyTransparent = false;
        for (const auto& m : item.renderer->sharedMaterials()) {
            if (m && m->shading == Material::Shading::Transparent) anyTransparent = true;
            // A lifted line is drawn away from its points.
            if (const float lift = m && item.line ? m->GetFloat(kLineLift) : 0.0f; lift != 0.0f) {
                Bounds drawn = box;
                drawn.center.y += lift;
                box.Encapsulate(drawn);
            }
        }
        if ((part == Part::kRest && !anyTransparent) || !frustum.MayShow(box) || occluded(box)) continue;
        const float distance = (box.center - eye).sqrMagnitude();
        const LampReach lampReach = lampsReach(box);
        if (part != Part::kRest) opaque.push_back({&item, nullptr, distance, lampReach});
        if (anyTransparent && part != Part::kFirst) transparent.push_back({&item, nullptr, distance, lampReach});
    }
    // How many metres one pixel spans at one metre from the eye. A map (orthographic) keeps every line.
    const float pixelAngle =
        cam.orthographic ? 0.0f
                         : 2.0f * std::tan(0.5f * cam.VerticalFieldOfView(aspect) * Mathf::Deg2Rad) /
                               static_cast<float>(vh);
    const Vector3 forward = part == Part::kRest ? picture_.forward : cam.transform().forward();
    const auto drawBatch = [&](const StaticBatcher::Batch& b, const LampReach& lampReach) {
        // Far squares leave out the triangles too narrow to cover a pixel (seen from the box's nearest point).
        const Vector3 near = b.bounds.ClosestPoint(eye);
        const GpuMesh& g = Upload(b.mesh);
        const int keep = StaticBatcher::Batch::Keep(pixelAngle * (near - eye).magnitude());
        // Of its cells only those the view may show, and of those the faces not turned away from the eye
        // (the rasteriser would cull them only after shading their vertices); neighbours as one range.
        // The lamps' second pass takes only the cells they reach: the others would come out the same.
        ranges_.clear();
        litRanges_.clear();
        const auto add = [](std::vector<std::pair<int, int>>& ranges, int first, int count) {
            if (!ranges.empty() && ranges.back().first + ranges.back().second == first)
                ranges.back().second += count;
            else
                ranges.emplace_back(first, count);
        };
        for (const StaticBatcher::Batch::Cell& cell : b.cells) {
            if (!frustum.MayShow(cell.bounds) || (hidden && hidden->Hides(cell.bounds))) continue;
            const bool lit = lampReach.any && LampsReach(cell.bounds, spaces.data(), lampCount);
            for (int k = cell.firstPart; k < cell.endPart; ++k) {
                const StaticBatcher::Batch::Part& part = b.parts[static_cast<std::size_t>(k)];
                if (cam.orthographic ? part.FacesAwayAlong(forward) : part.FacesAwayFrom(eye)) continue;
                const int count = part.ends[static_cast<std::size_t>(keep)];
                if (count <= 0) continue;
                add(ranges_, part.first, count);
                if (lit) add(litRanges_, part.first, count);
            }
        }
        if (ranges_.empty()) return;
        const bool blended = b.material && b.material->shading == Material::Shading::Transparent;
        withLamps(lampReach, blended, [&](int lampBits) {
            // Drawn once for all (no second pass): every cell with the lamps.
            const bool second = (lampBits & kLamps) && !blended && !lampReach.everywhere;
            if (second && litRanges_.empty()) return;
            UseLit(VariantFor(b.material.get()) | lampBits);
            current_->Set("uModel", Matrix4x4::identity());
            current_->SetMat3("uNormalMat", Matrix4x4::identity());
            current_->Set("uShadowed", sun.shadows && b.receiveShadows ? 1 : 0);
            BindMaterial(b.material.get(), false);
            DrawRanges(g, second ? litRanges_ : ranges_);
        });
        ++stats_.mergedDraws;
    };
    std::stable_sort(opaque.begin(), opaque.end(),
                     [](const Pending& a, const Pending& b) { return a.distance < b.distance; });
    if (part == Part::kFirst) {
        // The nearer share of the squares now, the others with the rest.
        std::vector<float> squares;
        for (const Pending& p : opaque)
            if (p.batch) squares.push_back(p.distance);
        const std::size_t now = static_cast<std::size_t>(
            std::ceil(std::clamp(picture_.share, 0.0f, 1.0f) * static_cast<float>(squares.size())));
        picture_.split = now == 0 ? -1.0f : squares[now - 1];
        std::erase_if(opaque, [&](const Pending& p) { return p.batch && p.distance > picture_.split; });
        picture_.camera = &cam;
        picture_.target = cam.targetTexture;
        picture_.frame = frameSerial_;
        picture_.generation = batcher_.generation();
        picture_.viewProj = viewProj;
        picture_.eye = eye;
        picture_.forward = forward;
        picture_.lampCount = lampCount;
        picture_.posRange.assign(posRange.begin(), posRange.end());
        picture_.colors.assign(colors.begin(), colors.end());
        picture_.dirCos.assign(dirCos.begin(), dirCos.end());
    } else if (part == Part::kRest) {
        picture_.camera.reset();
    }
    for (const Pending& p : opaque) {
        if (p.batch)
            drawBatch(*p.batch, p.lamps);
        else
            draw(*p.item, p.lamps, false);
    }
    // Blended surfaces last, farthest first.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Pending& a, const Pending& b) { return a.distance > b.distance; });
    for (const Pending& p : transparent) draw(*p.item, p.lamps, true);
    WarmOneState(eye, cam.transform().forward());

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);

    if (cam.targetTexture && readBackRenderTargets) {
        const int w = targetW, h = targetH;
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * h * 4), rows(raw.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(y) * w * 4, w * 4,
                        rows.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4);
        cam.targetTexture->SetPixels(std::move(rows));
    }
}

void GlRenderer::LayCovered() {
    if (coveredLaid_ != covered || coveredSceneW_ != sceneW_ || coveredSceneH_ != sceneH_) {
        coveredLaid_ = covered;
        coveredSceneW_ = sceneW_;
        coveredSceneH_ = sceneH_;
        // Frame pixels to the scene frame's clip space, rounded inward: only pixels covered whole.
        const float sx = static_cast<float>(sceneW_) / static_cast<float>(std::max(frameW_, 1)),
                    sy = static_cast<float>(sceneH_) / static_cast<float>(std::max(frameH_, 1));
        std::vector<Vector3> corners;
        std::vector<int> triangles;
        for (const Rect& r : covered) {
            const float x0 = std::ceil(r.x * sx), x1 = std::floor((r.x + r.width) * sx);
            const float y0 = std::ceil(r.y * sy), y1 = std::floor((r.y + r.height) * sy);
            if (x1 <= x0 || y1 <= y0) continue;
            const auto clip = [&](float x, float y) {
                return Vector3{2.0f * x / static_cast<float>(sceneW_) - 1.0f,
                               1.0f - 2.0f * y / static_cast<float>(sceneH_), -1.0f};
            };
            const int base = static_cast<int>(corners.size());
            corners.insert(corners.end(), {clip(x0, y0), clip(x1, y0), clip(x1, y1), clip(x0, y1)});
            for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
        }
        Mesh m("Covered");
        m.setVertices(corners);
        m.setTriangles(triangles);
        UploadInto(coveredMesh_, m);
    }
    if (coveredMesh_.indexCount == 0) return;
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    depth_.Use();
    depth_.Set("uViewProj", Matrix4x4::identity());
    depth_.Set("uModel", Matrix4x4::identity());
    glBindVertexArray(coveredMesh_.vao);
    glDrawElements(GL_TRIANGLES, coveredMesh_.indexCount, coveredMesh_.indexType, nullptr);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    current_ = nullptr;  // the depth program is bound now
}

void GlRenderer::RedrawRegions(const std::vector<Rect>& regions) {
    if (regions.empty() || lastCameras_.empty()) return;
    const float sx = static_cast<float>(sceneW_) / static_cast<float>(std::max(frameW_, 1)),
                sy = static_cast<float>(sceneH_) / static_cast<float>(std::max(frameH_, 1));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    redrawing_ = true;
    for (const Rect& r : regions) {
        // Rounded outward, in the scene frame with the bottom row 0.
        const int x0 = static_cast<int>(std::floor(r.x * sx)), x1 = static_cast<int>(std::ceil((r.x + r.width) * sx));
        const int top = static_cast<int>(std::floor(r.y * sy)),
                  bottom = static_cast<int>(std::ceil((r.y + r.height) * sy));
        redrawBox_ = {x0, sceneH_ - bottom, x1, sceneH_ - top};
        if (x1 <= x0 || bottom <= top) continue;
        for (Camera* c : lastCameras_)
            if (!c->targetTexture) RenderCamera(*c, lastSun_, lastLights_);
    }
    redrawing_ = false;
    glBindVertexArray(0);
    if (drawFbo_ != outputFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo_);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void GlRenderer::RenderFrame(int width, int height) {
    stats_ = {};
    ++frameSerial_;
    // Copies of meshes and textures that are gone are looked for twice a second: walking every copy each
    // frame costs more than keeping a few freed ones a little longer.
    if (frameSerial_ % 30 == 1) DropExpired();
    EnsureFrame(std::max(width, 1), std::max(height, 1));

    std::vector<Light*> lights = RenderScene::Lights();
    std::vector<Camera*> cameras = RenderScene::Cameras();
    Camera* focus = Camera::main();
    if (!focus)
        for (Camera* c : cameras)
            if (!c->targetTexture) focus = c;
    RenderScene::Renderers(items_);
    batcher_.Update(items_, merged_);
    // Solid boxes count only while their object is drawn.
    solids_.clear();
    if (placedSolidsGather_ != RenderScene::gatherCount()) {
        placedSolidsGather_ = RenderScene::gatherCount();  // some may be gone
        placedSolids_.clear();
    }
    for (const auto& [o, r] : RenderScene::Occluders()) {
        if (!r || !r->isActiveAndEnabled()) continue;
        const Transform& t = o->transform();
        auto [it, added] = placedSolids_.try_emplace(o);
        PlacedSolid& placed = it->second;
        if (added || placed.placement != t.placementVersion() || placed.box.center != o->box.center ||
            placed.box.extents != o->box.extents) {
            const Matrix4x4 place = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
            placed.placement = t.placementVersion();
            placed.box = o->box;
            placed.corners = OcclusionMap::CornersOf(o->box, place);
        }
        solids_.push_back({placed.corners, o->gameObject()->layer()});
    }
    // Newly merged squares go to the GPU now, a few a frame, not all at once when the camera turns to them.
    DropMergedSources();
    // The GPU copy is all that is drawn from then on (the batcher merges into a new mesh), so the CPU
    // lists go.
    // (Batches change only with the batcher's generation: until then they are all on the GPU.)
    if (uploadedGeneration_ != batcher_.generation()) {
        uploadedGeneration_ = batcher_.generation();
        for (const StaticBatcher::Batch* b : batcher_.batches()) {
            Upload(b->mesh);
            if (b->mesh->readable()) b->mesh->ReleaseLists();
        }
    }
    SunSetup sun = PrepareSun(lights, focus);

    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    if (screenHidden) std::erase_if(cameras, [](const Camera* c) { return !c->targetTexture; });
    bool screenCleared = false;
    for (Camera* c : cameras)
        if (!c->targetTexture && c->rect == Rect{0, 0, 1, 1} && c->clearFlags != Camera::ClearFlags::Depth &&
            c->clearFlags != Camera::ClearFlags::Nothing)
            screenCleared = true;
    if (!screenCleared) {
        // Nothing covers the whole frame: start from black rather than last frame's leftovers.
        glViewport(0, 0, sceneW_, sceneH_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) {
        // The rest of a picture begun last frame, else the whole of it.
        const bool mine = picture_.camera == c;
        const bool rest = mine && picture_.target.lock() == c->targetTexture && picture_.frame + 1 == frameSerial_;
        if (mine && !rest) picture_.camera.reset();
        RenderCamera(*c, sun, lights, rest ? Part::kRest : Part::kWhole);
    }
    lastSun_ = sun;
    lastLights_ = std::move(lights);
    lastCameras_ = std::move(cameras);
    glBindVertexArray(0);
    if (drawFbo_ != outputFbo_) {
        // The smaller scene, scaled up into the frame the HUD is drawn over.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outputFbo_);
        glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::BeginPicture(Camera& cam, float firstPartShare) {
    if (!cam.targetTexture) return;
    picture_.share = firstPartShare;
    RenderCamera(cam, lastSun_, lastLights_, Part::kFirst);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The rasteriser draws it while the next frame is worked out.
    glFlush();
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
    if (outputFbo_ == 0) return;  // already drawn in the window
    glBindFramebuffer(GL_READ_FRAMEBUFFER, outputFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(frameW_) * frameH_ * 4), rows(raw.size());
    if (raw.empty()) return raw;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, outputFbo_);
    if (outputFbo_ == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    for (int y = 0; y < frameH_; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(y) * frameW_ * 4, frameW_ * 4,
                    rows.begin() + static_cast<std::ptrdiff_t>(frameH_ - 1 - y) * frameW_ * 4);
    return rows;
}

}  // namespace platform
