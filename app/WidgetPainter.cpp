#include "app/WidgetPainter.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "app/HudTiles.h"
#include "app/MinimapView.h"
#include "app/SpriteArt.h"
#include "backends/imgui_impl_opengl3.h"
#include "imgui.h"
#include "platform/core/Core.h"
#include "platform/minimap/Minimap.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/UI.h"

// Private copy of the decoder, so another part of the program may carry its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace game {

using namespace platform;

namespace {

constexpr float kPi = 3.14159265f;
// Solid runs shorter than this stay in the textured draw (a switch of program costs about that much).
constexpr unsigned kMinSolidRun = 16;
// Font sizes baked into the atlas; texts pick the smallest at least as large as they are drawn (or the
// largest), so glyphs are scaled down, never blown up much.
constexpr float kFontSizes[] = {16.0f, 28.0f, 48.0f, 72.0f};
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"};

ImU32 ToImColor(Color c) {
    const auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

Color Times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

ImVec2 Min(Rect w) {
    return {w.x, w.y};
}
ImVec2 Max(Rect w) {
    return {w.x + w.width, w.y + w.height};
}

// Turns the vertices drawn since `from` about `pivot` by `degrees` counter-clockwise on the screen.
void Rotate(ImDrawList* dl, int from, ImVec2 pivot, float degrees) {
    const float a = degrees * kPi / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    for (int i = from; i < dl->VtxBuffer.Size; ++i) {
        ImVec2& p = dl->VtxBuffer[i].pos;
        const float dx = p.x - pivot.x, dy = p.y - pivot.y;
        // Window y points down, so a counter-clockwise turn on the screen is (c, s; -s, c) here.
        p = {pivot.x + dx * c + dy * s, pivot.y - dx * s + dy * c};
    }
}

// A convex fan from centre over the angles a0..a1 (ImGui angles: 0 = right, growing clockwise on screen).
void Wedge(ImDrawList* dl, ImVec2 centre, float radius, float a0, float a1, ImU32 colour) {
    if (a1 < a0) std::swap(a0, a1);
    while (a1 - a0 > 1e-4f) {
        const float b = std::min(a1, a0 + kPi * 0.5f);
        dl->PathLineTo(centre);
        dl->PathArcTo(centre, radius, a0, b, std::max(2, static_cast<int>((b - a0) / 0.1f)));
        dl->PathFillConvex(colour);
        a0 = b;
    }
}

// A text's lines after breaking at "\n" and wrapping words to width (a word longer than the width keeps a
// line of its own).
std::vector<std::string> WrapLines(ImFont* font, float size, const std::string& text, float width) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        const char* b = para.c_str();
        const char* e = b + para.size();
        if (b == e) out.emplace_back();
        while (b < e) {
            const char* cut =
                width > 0.0f ? font->CalcWordWrapPositionA(size / font->FontSize, b, e, width) : e;
            if (cut <= b) cut = b + 1;
            std::string line(b, cut);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out.push_back(line);
            b = cut;
            while (b < e && *b == ' ') ++b;
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// A label that is only an arrow or the pause sign is drawn as an icon: crisper than the glyph at any size.
bool DrawIconText(ImDrawList* dl, const std::string& text, ImVec2 centre, float size, ImU32 colour) {
    const float h = size * 0.9f;
    if (text == "<" || text == ">") {
        const float dir = text == "<" ? -1.0f : 1.0f;
        const ImVec2 tip{centre.x + dir * h * 0.45f, centre.y};
        const ImVec2 a{centre.x - dir * h * 0.35f, centre.y - h * 0.5f};
        const ImVec2 b{centre.x - dir * h * 0.35f, centre.y + h * 0.5f};
        dl->AddTriangleFilled(tip, dir < 0 ? b : a, dir < 0 ? a : b, colour);
        return true;
    }
    if (text == "II") {
        const float w = h * 0.22f;
        dl->AddRectFilled({centre.x - w * 1.6f, centre.y - h * 0.45f},
                          {centre.x - w * 0.6f, centre.y + h * 0.45f}, colour, w * 0.3f);
        dl->AddRectFilled({centre.x + w * 0.6f, centre.y - h * 0.45f},
                          {centre.x + w * 1.6f, centre.y + h * 0.45f}, colour, w * 0.3f);
        return true;
    }
    return false;
}

// The map a map picture shows: its own component above it, else the scene's map (the picture has moved
// onto the cabin display, or back from it, away from the component).
Minimap* MapOf(const Image& image) {
    if (auto* map = image.gameObject()->GetComponentInParent<Minimap>()) return map;
    return Minimap::First();
}

// The colour a map marker is shown in: its picture's, else its mesh's, else amber.
Color MarkerColour(GameObject& marker) {
    if (auto* img = marker.GetComponentInChildren<Image>()) return img->color;
    if (auto* mr = marker.GetComponentInChildren<MeshRenderer>())
        if (auto m = mr->sharedMaterial()) return m->color();
    return {1.0f, 0.75f, 0.1f, 1.0f};
}

}  // namespace

namespace {

// The glyph atlas in video memory at one byte a pixel, read as white with the glyph's coverage in alpha
// (what the backend's four-byte copy holds), and nothing kept in main memory, neither the pixels nor the
// font files they were drawn from. At our sizes the glyphs fill 2048 x 1135: the rows below them, up to the
// next power of two, would be 1.8 MB of nothing.
GLuint UploadFontAtlas(ImFontAtlas& atlas) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)));
    atlas.ClearTexData();
    atlas.ClearInputData();
    return tex;
}

}  // namespace

struct WidgetPainter::Context {
    ImGuiContext* imgui = nullptr;
    std::vector<std::pair<float, ImFont*>> fonts;
    bool backend = false;
    GLuint fontTexture = 0;
    // ImGui's shader without the texture fetch, for solid fills; made on first use with the attribute
    // places of ImGui's own program (0: not made yet; failed: solid runs stay on ImGui's program).
    GLuint solidProgram = 0;
    GLint solidProjection = -1;
    bool solidFailed = false;
    float projection[16] = {};
    // The HUD's own picture, painted tile by tile (see HudTiles), and the program that lays its tiles over
    // the frame (0: not made yet; failed: the HUD is painted straight into the frame).
    HudTiles tiles;
    GLuint tileFbo = 0, tileTexture = 0, tileProgram = 0, tileVao = 0, tileVbo = 0;
    int tileWidth = 0, tileHeight = 0;
    bool tilesFailed = false;
    // The picture is ready and Lay has not laid it yet.
    bool layPending = false;
    std::unique_ptr<ImDrawList> selected;
    std::vector<float> tileQuads;
    ~Context() {
        if (tileProgram) glDeleteProgram(tileProgram);
        if (tileVbo) glDeleteBuffers(1, &tileVbo);
        if (tileVao) glDeleteVertexArrays(1, &tileVao);
        if (tileFbo) glDeleteFramebuffers(1, &tileFbo);
        if (tileTexture) glDeleteTextures(1, &tileTexture);
        if (solidProgram) glDeleteProgram(solidProgram);
        if (fontTexture) glDeleteTextures(1, &fontTexture);
        if (backend) ImGui_ImplOpenGL3_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
    }
};

namespace {

// Links a program from the two stages, its attributes bound to the given places; 0 if it fails.
GLuint LinkProgram(const char* vertex, const char* fragment,
                   std::initializer_list<std::pair<GLint, const char*>> attributes) {
    const auto stage = [](GLenum type, const char* src) {
        const GLuint sh = glCreateShader(type);
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            glDeleteShader(sh);
            return 0u;
        }
        return sh;
    };
    for (const auto& [place, name] : attributes)
        if (place < 0) return 0;
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        for (const auto& [place, name] : attributes)
            glBindAttribLocation(program, static_cast<GLuint>(place), name);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

GLuint CompileSolidProgram(GLuint imguiProgram) {
    static const char* const kVertex =
        "#version 330 core\n"
        "uniform mat4 ProjMtx;\n"
        "in vec2 Position;\n"
        "in vec4 Color;\n"
        "out vec4 Frag_Color;\n"
        "void main() { Frag_Color = Color; gl_Position = ProjMtx * vec4(Position, 0.0, 1.0); }\n";
    static const char* const kFragment =
        "#version 330 core\n"
        "in vec4 Frag_Color;\n"
        "out vec4 Out_Color;\n"
        "void main() { Out_Color = Frag_Color; }\n";
    // The vertex array is ImGui's: read it from the same places.
    return LinkProgram(kVertex, kFragment,
                       {{glGetAttribLocation(imguiProgram, "Position"), "Position"},
                        {glGetAttribLocation(imguiProgram, "Color"), "Color"}});
}

// Lays the HUD's picture over the frame where given (positions in clip space; the picture has the frame's
// size, so a position is also where it is read). Its colours are premultiplied by their alpha.
GLuint CompileTileProgram() {
    static const char* const kVertex =
        "#version 330 core\n"
        "in vec2 Position;\n"
        "out vec2 Frag_UV;\n"
        "void main() { Frag_UV = Position * 0.5 + 0.5; gl_Position = vec4(Position, 0.0, 1.0); }\n";
    static const char* const kFragment =
        "#version 330 core\n"
        "uniform sampler2D Picture;\n"
        "in vec2 Frag_UV;\n"
        "out vec4 Out_Color;\n"
        "void main() { Out_Color = texture(Picture, Frag_UV); }\n";
    return LinkProgram(kVertex, kFragment, {{0, "Position"}});
}

// The rectangles (pixels, top row 0) as two triangles each, in clip space of a w x h frame.
void Quads(const std::vector<HudTiles::Rect>& rects, int w, int h, std::vector<float>& q) {
    q.clear();
    const float sx = 2.0f / static_cast<float>(w), sy = 2.0f / static_cast<float>(h);
    for (const HudTiles::Rect& r : rects) {
        const float x0 = r.x0 * sx - 1.0f, x1 = r.x1 * sx - 1.0f;
        const float y0 = 1.0f - r.y1 * sy, y1 = 1.0f - r.y0 * sy;
        q.insert(q.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
    }
}

// Draw-list callback before a run of solid fills: ImGui's program is current, switch to the one without
// the fetch (left as it is if that cannot be made: the white texel gives the same colour).
void UseSolidProgram(const ImDrawList*, const ImDrawCmd* cmd) {
    auto* ctx = static_cast<WidgetPainter::Context*>(cmd->UserCallbackData);
    if (!ctx->solidProgram && !ctx->solidFailed) {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        ctx->solidProgram = CompileSolidProgram(static_cast<GLuint>(current));
        ctx->solidFailed = ctx->solidProgram == 0;
        if (ctx->solidProgram) ctx->solidProjection = glGetUniformLocation(ctx->solidProgram, "ProjMtx");
    }
    if (!ctx->solidProgram) return;
    glUseProgram(ctx->solidProgram);
    glUniformMatrix4fv(ctx->solidProjection, 1, GL_FALSE, ctx->projection);
}

}  // namespace

void WidgetPainter::SplitSolidFills(ImDrawList& list, ImVec2 whiteUv, void* font,
                                    void (*solid)(const ImDrawList*, const ImDrawCmd*), void* data,
                                    unsigned minTriangles) {
    ImVector<ImDrawCmd> out;
    out.reserve(list.CmdBuffer.Size * 2);
    bool solidOn = false;
    const auto callback = [&](const ImDrawCmd& like, ImDrawCallback fn, void* fnData) {
        ImDrawCmd c = like;
        c.ElemCount = 0;
        c.UserCallback = fn;
        c.UserCallbackData = fnData;
        out.push_back(c);
    };
    const auto emit = [&](const ImDrawCmd& like, unsigned first, unsigned count, bool isSolid) {
        if (count == 0) return;
        if (isSolid != solidOn) {
            callback(like, isSolid ? solid : ImDrawCallback_ResetRenderState, isSolid ? data : nullptr);
            solidOn = isSolid;
        }
        ImDrawCmd c = like;
        c.IdxOffset = first;
        c.ElemCount = count;
        out.push_back(c);
    };
    const auto white = [&](ImDrawIdx i, unsigned vtxOffset) {
        const ImDrawVert& v = list.VtxBuffer[static_cast<int>(i + vtxOffset)];
        return v.uv.x == whiteUv.x && v.uv.y == whiteUv.y;
    };
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback || cmd.TextureId != font) {
            if (!cmd.UserCallback && solidOn) {
                callback(cmd, ImDrawCallback_ResetRenderState, nullptr);
                solidOn = false;
            }
            out.push_back(cmd);
            continue;
        }
        const unsigned end = cmd.IdxOffset + cmd.ElemCount;
        unsigned textured = cmd.IdxOffset;  // start of the textured stretch not yet emitted
        unsigned i = cmd.IdxOffset;
        while (i < end) {
            unsigned j = i;
            while (j + 3 <= end && white(list.IdxBuffer[static_cast<int>(j)], cmd.VtxOffset) &&
                   white(list.IdxBuffer[static_cast<int>(j + 1)], cmd.VtxOffset) &&
                   white(list.IdxBuffer[static_cast<int>(j + 2)], cmd.VtxOffset))
                j += 3;
            if ((j - i) / 3 >= minTriangles) {
                emit(cmd, textured, i - textured, false);
                emit(cmd, i, j - i, true);
                textured = j;
                i = j;
            } else {
                i = j + 3;
            }
        }
        emit(cmd, textured, end - textured, false);
    }
    if (solidOn && !out.empty()) callback(out.back(), ImDrawCallback_ResetRenderState, nullptr);
    list.CmdBuffer.swap(out);
}

namespace {

// True when the corners turn one way all round (collinear corners allowed).
bool Convex(const std::vector<ImVec2>& c) {
    const std::size_t n = c.size();
    float sign = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const ImVec2 a = c[i], b = c[(i + 1) % n], d = c[(i + 2) % n];
        const float cross = (b.x - a.x) * (d.y - b.y) - (b.y - a.y) * (d.x - b.x);
        if (std::fabs(cross) < 1e-6f) continue;
        if (sign == 0.0f) sign = cross;
        if ((cross > 0.0f) != (sign > 0.0f)) return false;
    }
    return sign != 0.0f;
}

}  // namespace

void WidgetPainter::RetriangulateFills(ImDrawList& list) {
    std::vector<ImVec2> corners;
    std::vector<unsigned> triangles;
    ImDrawIdx* idx = list.IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback) continue;
        const unsigned end = cmd.IdxOffset + cmd.ElemCount;
        const auto vertex = [&](unsigned i) -> const ImDrawVert& {
            return list.VtxBuffer[static_cast<int>(i + cmd.VtxOffset)];
        };
        for (unsigned t = cmd.IdxOffset; t + 3 <= end;) {
            // A fan over corners b, b + s, b + 2s, ...: ImGui's anti-aliased fills put an outer fringe
            // corner between each two inner ones (s = 2), plain fills none (s = 1).
            const unsigned b = idx[t];
            const unsigned s = static_cast<unsigned>(idx[t + 1]) - b;
            unsigned count = 0;  // triangles in the fan
            if ((s == 1 || s == 2) && idx[t + 2] == b + 2 * s)
                while (t + 3 * (count + 1) <= end && idx[t + 3 * count] == b &&
                       idx[t + 3 * count + 1] == b + s * (count + 1) &&
                       idx[t + 3 * count + 2] == b + s * (count + 2))
                    ++count;
            if (count < 3) {
                t += 3;
                continue;
            }
            const unsigned n = count + 2;
            corners.clear();
            bool oneColour = true;
            for (unsigned k = 0; k < n; ++k) {
                const ImDrawVert& v = vertex(b + s * k);
                corners.push_back(v.pos);
                oneColour = oneColour && v.col == vertex(b).col;
            }
            if (oneColour && Convex(corners)) {
                triangles.clear();
                SpriteArt::Triangulate(corners, triangles);
                for (unsigned k = 0; k < triangles.size(); ++k)
                    idx[t + k] = static_cast<ImDrawIdx>(b + s * triangles[k]);
            }
            t += 3 * count;
        }
    }
}

WidgetPainter::WidgetPainter() = default;
WidgetPainter::~WidgetPainter() = default;

bool WidgetPainter::Init(std::string* error) {
    ctx_ = std::make_unique<Context>();
    IMGUI_CHECKVERSION();
    ctx_->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        if (error) *error = "Dear ImGui could not set up its OpenGL 3.3 drawing";
        return false;
    }
    ctx_->backend = true;
    // The backend makes its objects with a four-byte font texture; made now, over the small built-in font,
    // so our own atlas goes up at one byte a pixel below.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    io.Fonts->Clear();

    std::string file;
    if (const char* env = std::getenv("CITYBUS_FONT"); env && std::filesystem::exists(env)) file = env;
    for (const char* f : kFontFiles)
        if (file.empty() && std::filesystem::exists(f)) file = f;
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0};
    for (float size : kFontSizes) {
        ImFont* font = nullptr;
        if (!file.empty()) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 2;
            font = io.Fonts->AddFontFromFileTTF(file.c_str(), size, &cfg, kRanges);
        }
        if (!font) {
            ImFontConfig cfg;
            cfg.SizePixels = 13.0f;
            font = io.Fonts->AddFontDefault(&cfg);
            file.clear();
        }
        ctx_->fonts.emplace_back(font->FontSize, font);
    }
    fontFile_ = file;
    ctx_->fontTexture = UploadFontAtlas(*io.Fonts);
    return true;
}

ImFont* WidgetPainter::FontFor(float pixels) const {
    for (const auto& [size, font] : ctx_->fonts)
        if (size >= pixels * 0.95f) return font;
    return ctx_->fonts.back().second;
}

void WidgetPainter::Draw(int width, int height, float dt, GlRenderer& renderer, const MinimapView* map,
                         const std::vector<std::string>& overlay) {
    Prepare(width, height, dt, renderer, map, overlay);
    Lay();
}

void WidgetPainter::Prepare(int width, int height, float dt, GlRenderer& renderer, const MinimapView* map,
                            const std::vector<std::string>& overlay) {
    ImGui::SetCurrentContext(ctx_->imgui);
    ctx_->layPending = false;
    width_ = width;
    height_ = height;
    renderer_ = &renderer;
    map_ = map;
    shownMap_.reset();
    stats_ = {};
    covered_.clear();

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DisplayFramebufferScale = {1.0f, 1.0f};
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();

    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        if (c->renderMode == RenderMode::WorldSpace)
            DrawWorldCanvas(dl, *c);
        else
            DrawCanvas(dl, *c);
    }
    DrawGuiCommands(dl);
    if (!overlay.empty()) DrawOverlay(dl, overlay);

    ImGui::Render();
    // The 3D view was not shaded under the last frame's plates: where none is now, it is drawn again.
    renderer.RedrawRegions(Uncovered(renderer.covered, covered_));
    renderer.covered = covered_;
    ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; n < data->CmdListsCount; ++n) RetriangulateFills(*data->CmdLists[n]);
    const float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
    const float m[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0,
                         (r + l) / (l - r), (t + b) / (b - t), 0, 1.0f};
    std::copy(std::begin(m), std::end(m), ctx_->projection);
    if (!paintTiles || !PaintThroughTiles(*data)) Paint(*data);
}

void WidgetPainter::Paint(ImDrawData& data) {
    if (!ctx_->solidFailed) {
        // Most of the HUD's pixels are solid fills; software GL pays a filtered fetch for each, for white.
        const ImGuiIO& io = ImGui::GetIO();
        for (int n = 0; n < data.CmdListsCount; ++n)
            SplitSolidFills(*data.CmdLists[n], io.Fonts->TexUvWhitePixel, io.Fonts->TexID, UseSolidProgram,
                            ctx_.get(), kMinSolidRun);
    }
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}

bool WidgetPainter::PaintThroughTiles(ImDrawData& data) {
    Context& c = *ctx_;
    // ImGui puts everything in its background list here; anything else is painted straight.
    if (c.tilesFailed || data.CmdListsCount != 1) return false;
    const int w = width_, h = height_;
    if (!c.tileProgram) {
        c.tileProgram = CompileTileProgram();
        glGenVertexArrays(1, &c.tileVao);
        glGenBuffers(1, &c.tileVbo);
        glGenFramebuffers(1, &c.tileFbo);
        glGenTextures(1, &c.tileTexture);
        c.selected = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        if (!c.tileProgram) {
            c.tilesFailed = true;
            return false;
        }
    }
    GLint target = 0, texture = 0, activeTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (c.tileWidth != w || c.tileHeight != h) {
        // The picture has the frame's size; BGRA is the order software GL reads fastest.
        glBindTexture(GL_TEXTURE_2D, c.tileTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, c.tileFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.tileTexture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        if (!complete) {
            c.tilesFailed = true;
            return false;
        }
        c.tileWidth = w;
        c.tileHeight = h;
        c.tiles.Forget();
    }

    // The glyphs never change; the map's picture when its camera draws; any other picture may each frame.
    const ImTextureID font = ImGui::GetIO().Fonts->TexID;
    const unsigned map = map_ ? map_->Texture(*renderer_) : 0;
    c.tiles.Compare(
        data,
        [&](ImTextureID t) -> std::uint64_t {
            if (t == font) return 0;
            if (map && t == reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(map)))
                return map_->pictureVersion();
            return HudTiles::kChanging;
        },
        w, h);
    stats_.tilesPainted = c.tiles.changedTiles();
    stats_.tilesShown = c.tiles.shownTiles();
    if (!c.tiles.changed().empty()) {
        // Paint the tiles that changed: cleared, then every triangle over them, clipped to them. ImGui's
        // blending adds each layer's alpha as it goes, so the picture holds premultiplied colours.
        glBindFramebuffer(GL_FRAMEBUFFER, c.tileFbo);
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glEnable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        for (const HudTiles::Rect& r : c.tiles.changed()) {
            glScissor(r.x0, h - r.y1, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        if (!scissor) glDisable(GL_SCISSOR_TEST);
        ImDrawList* out = c.selected.get();
        out->CmdBuffer.resize(0);
        out->IdxBuffer.resize(0);
        c.tiles.Select(*data.CmdLists[0], *out);
        ImDrawData selected = data;
        selected.CmdLists = &out;
        selected.TotalIdxCount = out->IdxBuffer.Size;
        Paint(selected);
        c.tiles.Painted();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    c.layPending = true;
    return true;
}

void WidgetPainter::Lay() {
    Context& c = *ctx_;
    if (!c.layPending) return;
    c.layPending = false;
    const int w = width_, h = height_;
    // Lay the tiles that hold anything over the frame.
    std::vector<float>& q = c.tileQuads;
    Quads(c.tiles.shown(), w, h, q);
    if (q.empty()) return;
    GLint texture = 0, program = 0, vao = 0, buffer = 0, activeTexture = 0, viewport[4] = {};
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                    cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint src = 0, dst = 0, srcAlpha = 0, dstAlpha = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
    glViewport(0, 0, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(c.tileProgram);
    glBindTexture(GL_TEXTURE_2D, c.tileTexture);
    glBindVertexArray(c.tileVao);
    glBindBuffer(GL_ARRAY_BUFFER, c.tileVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.size() * sizeof(float)), q.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(q.size() / 2));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
    glUseProgram(static_cast<GLuint>(program));
    glBlendFuncSeparate(static_cast<GLenum>(src), static_cast<GLenum>(dst), static_cast<GLenum>(srcAlpha),
                        static_cast<GLenum>(dstAlpha));
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

std::vector<Rect> WidgetPainter::Uncovered(const std::vector<Rect>& before, const std::vector<Rect>& now) {
    std::vector<Rect> out;
    for (const Rect& b : before) {
        bool inside = false;
        for (const Rect& n : now)
            inside = inside || (b.x >= n.x && b.y >= n.y && b.x + b.width <= n.x + n.width &&
                                b.y + b.height <= n.y + n.height);
        if (!inside) out.push_back(b);
    }
    return out;
}

void WidgetPainter::DrawCanvas(ImDrawList* dl, Canvas& canvas) {
    const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    const float scale = canvas.ScaleFactor(screen);
    const std::vector<GameObject*> objects = canvas.ObjectsInDrawOrder();
    // A control tints its target graphic by its state (pressed, disabled), wherever that graphic sits.
    std::unordered_map<const Graphic*, Color> tints;
    for (GameObject* o : objects)
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled())
                if (Graphic* g = s->graphic()) tints[g] = s->CurrentTint();
    // Widgets held by a pointer without a control of their own (pedals, steering buttons) look pressed too.
    std::unordered_set<const GameObject*> held;
    if (EventSystem* es = EventSystem::current())
        for (GameObject* g : es->PressedObjects())
            if (!g->GetComponent<Selectable>()) held.insert(g);
    constexpr Color kHeldTint{0.72f, 0.72f, 0.72f, 1.0f};

    for (GameObject* o : objects) {
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->GetScreenRect(screen);
        const Rect window{r.x, screen.y - r.y - r.height, r.width, r.height};
        const float turn = rt->ScreenRotation();
        const ImVec2 pivot{r.x + rt->pivot.x * r.width, screen.y - (r.y + rt->pivot.y * r.height)};
        for (Graphic* g : o->GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled()) continue;
            Color colour = g->color;
            if (auto it = tints.find(g); it != tints.end()) colour = Times(colour, it->second);
            if (held.count(o)) colour = Times(colour, kHeldTint);
            if (colour.a <= 0.001f) continue;
            const int from = dl->VtxBuffer.Size;
            if (auto* img = dynamic_cast<Image*>(g))
                DrawImage(dl, *img, colour, scale, window);
            else if (auto* raw = dynamic_cast<RawImage*>(g))
                DrawRawImage(dl, *raw, colour, scale, window);
            else if (auto* txt = dynamic_cast<Text*>(g))
                DrawText(dl, *txt, colour, scale, window);
            else
                continue;
            ++stats_.graphics;
            if (std::fabs(turn) > 0.01f) {
                Rotate(dl, from, pivot, turn);
            } else if (auto* img = dynamic_cast<Image*>(g);
                       img && img->type == Image::Type::Simple && img->sprite != "minimap" &&
                       (ToImColor(colour) >> IM_COL32_A_SHIFT) == 0xFF) {
                ImVec2 core[4];
                const int n = SpriteArt::SolidCore(img->sprite, Min(window), Max(window), scale, core);
                for (int k = 0; k < n; ++k)
                    covered_.push_back({core[2 * k].x, core[2 * k].y, core[2 * k + 1].x - core[2 * k].x,
                                        core[2 * k + 1].y - core[2 * k].y});
            }
        }
    }
}

void WidgetPainter::DrawImage(ImDrawList* dl, const Image& image, Color colour, float scale, Rect w) {
    const ImU32 c = ToImColor(colour);
    const ImVec2 min = Min(w), max = Max(w);
    // A map's picture goes inside its frame.
    if (image.sprite == "minimap")
        if (auto* map = MapOf(image)) {
            DrawMap(dl, *map, colour, scale, w);
            return;
        }
    if (image.type == Image::Type::Simple) {
        SpriteArt::Draw(dl, image.sprite, min, max, c, scale);
        return;
    }
    const float f = image.fillAmount();
    if (SpriteArt::HasTrack(image.sprite))
        SpriteArt::Draw(dl, image.sprite, min, max, IM_COL32(0, 0, 0, static_cast<int>(110 * colour.a)),
                        scale);
    if (f <= 0.0f) return;
    using M = Image::FillMethod;
    if (image.fillMethod == M::Horizontal || image.fillMethod == M::Vertical) {
        ImVec2 cmin = min, cmax = max;
        if (image.fillMethod == M::Horizontal) {
            if (image.fillOrigin == 1)
                cmin.x = max.x - w.width * f;
            else
                cmax.x = min.x + w.width * f;
        } else {
            if (image.fillOrigin == 1)
                cmax.y = min.y + w.height * f;  // from the top
            else
                cmin.y = max.y - w.height * f;  // from the bottom
        }
        dl->PushClipRect(cmin, cmax, true);
        SpriteArt::Draw(dl, image.sprite, min, max, c, scale);
        dl->PopClipRect();
        return;
    }
    // Radial fills: a wedge from the origin, turning clockwise or counter-clockwise by the filled part.
    // Directions as ImGui angles (0 right, +pi/2 down on the screen).
    const float up = -kPi * 0.5f, right = 0.0f, down = kPi * 0.5f, left = kPi;
    ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    float start = down, sweep = 2.0f * kPi;
    const int o = std::clamp(image.fillOrigin, 0, 3);
    if (image.fillMethod == M::Radial360) {
        const float starts[] = {down, right, up, left};
        start = starts[o];
    } else if (image.fillMethod == M::Radial180) {
        // Pivot at the middle of the origin edge; the wedge starts along that edge.
        const ImVec2 pivots[] = {{centre.x, max.y}, {max.x, centre.y}, {centre.x, min.y}, {min.x, centre.y}};
        const float cw[] = {left, down, right, up};
        centre = pivots[o];
        sweep = kPi;
        start = image.fillClockwise ? cw[o] : cw[o] + kPi;
    } else {
        // Radial90 from a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right.
        const ImVec2 corners[] = {{min.x, max.y}, {min.x, min.y}, {max.x, min.y}, {max.x, max.y}};
        const float cw[] = {up, right, down, left};
        centre = corners[o];
        sweep = kPi * 0.5f;
        start = image.fillClockwise ? cw[o] : cw[o] + kPi * 0.5f;
    }
    const float amount = sweep * f * (image.fillClockwise ? 1.0f : -1.0f);
    const bool round =
        SpriteArt::OutlineOf(image.sprite) == SpriteArt::Outline::Round && image.fillMethod == M::Radial360;
    const float radius = round ? 0.5f * std::min(w.width, w.height) : std::hypot(w.width, w.height);
    dl->PushClipRect(min, max, true);
    Wedge(dl, centre, radius, start, start + amount, c);
    dl->PopClipRect();
}

unsigned WidgetPainter::TextureOf(const std::string& name) {
    if (name.empty()) return 0;
    if (map_ && name == MinimapView::kTextureName) return map_->Texture(*renderer_);
    if (unsigned t = renderer_->TextureHandleByName(name)) return t;
    auto it = files_.find(name);
    if (it == files_.end()) {
        std::shared_ptr<Texture> tex;
        int w = 0, h = 0, n = 0;
        if (stbi_uc* px = stbi_load(name.c_str(), &w, &h, &n, 4)) {
            tex = std::make_shared<Texture>(name, w, h);
            tex->SetPixels(std::vector<std::uint8_t>(px, px + static_cast<std::size_t>(w) * h * 4));
            tex->wrapMode = Texture::WrapMode::Clamp;
            stbi_image_free(px);
        } else {
            Debug::Log("front-end: picture \"" + name + "\" could not be read: " + stbi_failure_reason());
        }
        it = files_.emplace(name, tex).first;
    }
    return it->second ? renderer_->TextureHandle(it->second) : 0;
}

unsigned WidgetPainter::TextureOf(const RawImage& image) {
    return image.picture ? renderer_->TextureHandle(image.picture) : TextureOf(image.texture);
}

void WidgetPainter::DrawRawImage(ImDrawList* dl, const RawImage& image, Color colour, float scale, Rect w) {
    const unsigned tex = TextureOf(image);
    const ImVec2 min = Min(w), max = Max(w);
    if (!tex) {
        SpriteArt::Draw(dl, "", min, max, ToImColor(colour), scale);
        return;
    }
    // OpenGL keeps row 0 at the bottom: the top of the picture is v = uv.y + height.
    const Rect uv = image.uvRect;
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), min, max,
                 {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y}, ToImColor(colour));
}

void WidgetPainter::DrawMap(ImDrawList* dl, const Minimap& map, Color colour, float scale, Rect w) {
    const ImVec2 min = Min(w), max = Max(w);
    const float rounding = SpriteArt::Rounding("minimap", min, max, scale);
    SpriteArt::Draw(dl, "minimap", min, max, ToImColor(colour), scale);
    if (!shownMap_) shownMap_ = &map;
    if (map_)
        if (unsigned tex = map_->Texture(*renderer_))
            dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), min, max,
                                {0, 1}, {1, 0}, IM_COL32(255, 255, 255, static_cast<int>(255 * colour.a)),
                                rounding);
    dl->PushClipRect(min, max, true);
    if (Minimap::isFullScreen && map.route)
        for (const std::vector<Vector3>& line : map.route()) {
            std::vector<ImVec2> points;
            for (const Vector3& p : line) {
                const Vector2 q = map.MapPoint(p);
                points.push_back({min.x + q.x * w.width, min.y + q.y * w.height});
            }
            if (points.size() > 1)
                dl->AddPolyline(points.data(), static_cast<int>(points.size()),
                                IM_COL32(40, 150, 255, static_cast<int>(230 * colour.a)), 0, 5.0f * scale);
        }
    for (const MinimapMarker& m : Minimap::Markers()) {
        GameObject* g = m.marker.get();
        if (!g) continue;
        const Vector2 p = map.MapPoint(m.position);
        if (p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f) continue;
        const ImVec2 at{min.x + p.x * w.width, min.y + p.y * w.height};
        Color mc = MarkerColour(*g);
        mc.a *= colour.a;
        dl->AddCircleFilled(at, 7.5f * scale, IM_COL32(20, 20, 20, static_cast<int>(200 * colour.a)),
                            SpriteArt::CircleSegments(7.5f * scale, 16));
        dl->AddCircleFilled(at, 5.5f * scale, ToImColor(mc), SpriteArt::CircleSegments(5.5f * scale, 16));
    }
    // The target: an arrow at the centre, pointing the way it heads on the map.
    if (GameObject* t = map.target.get()) {
        const Vector3 f = t->transform().forward();
        const Vector2 c = map.MapPoint(t->transform().position());
        const Vector2 ahead =
            map.MapPoint(t->transform().position() + Vector3{f.x, 0.0f, f.z}.normalized() * 10.0f);
        ImVec2 dir{(ahead.x - c.x) * w.width, (ahead.y - c.y) * w.height};
        const float len = std::hypot(dir.x, dir.y);
        if (len > 1e-4f)
            dir = {dir.x / len, dir.y / len};
        else
            dir = {0.0f, -1.0f};
        const ImVec2 at{min.x + c.x * w.width, min.y + c.y * w.height};
        const float s = 11.0f * scale;
        const ImVec2 side{-dir.y, dir.x};
        const ImVec2 tip{at.x + dir.x * s, at.y + dir.y * s};
        const ImVec2 l{at.x - dir.x * s * 0.7f + side.x * s * 0.7f,
                       at.y - dir.y * s * 0.7f + side.y * s * 0.7f};
        const ImVec2 r{at.x - dir.x * s * 0.7f - side.x * s * 0.7f,
                       at.y - dir.y * s * 0.7f - side.y * s * 0.7f};
        const ImU32 a = static_cast<ImU32>(255 * colour.a);
        dl->AddTriangleFilled(tip, r, l, IM_COL32(255, 255, 255, a));
        dl->AddTriangle(tip, r, l, IM_COL32(20, 60, 160, a), 2.0f * scale);
    }
    dl->PopClipRect();
    dl->AddRect(min, max, IM_COL32(255, 255, 255, static_cast<int>(120 * colour.a)), rounding, 0,
                2.0f * scale);
}

void WidgetPainter::DrawText(ImDrawList* dl, const Text& text, Color colour, float scale, Rect w) {
    if (text.text.empty()) return;
    float size = std::max(1.0f, static_cast<float>(text.fontSize) * scale);
    ImFont* font = FontFor(size);
    const ImU32 c = ToImColor(colour);
    const int align = static_cast<int>(text.alignment);
    const int column = align % 3, row = align / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    const ImVec2 centre{w.x + w.width * 0.5f, w.y + w.height * 0.5f};
    if (column == 1 && row == 1 && DrawIconText(dl, text.text, centre, size, c)) return;

    // A label too big for its rectangle is made smaller until every word fits a line and the lines fit the
    // height: a word split across lines ("HAZAR" / "D") reads worse than a smaller word.
    std::vector<std::string> lines;
    for (int tries = 0; tries < 5; ++tries) {
        lines = WrapLines(font, size, text.text, w.width);
        float widest = 0.0f;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.text.size(); ++i)
            if (i == text.text.size() || text.text[i] == ' ' || text.text[i] == '\n') {
                const std::string word = text.text.substr(start, i - start);
                widest = std::max(widest, font->CalcTextSizeA(size, 1e9f, 0.0f, word.c_str()).x);
                start = i + 1;
            }
        const float tall = size * 1.08f * static_cast<float>(lines.size());
        const float fit = std::min(widest > w.width ? w.width / widest : 1.0f,
                                   lines.size() > 1 && tall > w.height * 1.05f ? w.height / tall : 1.0f);
        if (fit >= 0.999f) break;
        size *= std::max(0.6f, fit * 0.98f);
        font = FontFor(size);
    }
    const float lineHeight = size * 1.08f;
    const float total = lineHeight * static_cast<float>(lines.size());
    float y = row == 0 ? w.y : row == 1 ? w.y + (w.height - total) * 0.5f : w.y + w.height - total;
    // Light text gets a soft shadow so it reads over a bright sky as well as on the panels.
    const bool light = colour.r * 0.3f + colour.g * 0.59f + colour.b * 0.11f > 0.5f;
    const ImU32 shadow = IM_COL32(0, 0, 0, static_cast<int>(110 * colour.a));
    const float d = std::max(1.0f, size * 0.05f);
    for (const std::string& line : lines) {
        const float lw = font->CalcTextSizeA(size, 1e9f, 0.0f, line.c_str()).x;
        const float x = column == 0 ? w.x : column == 1 ? w.x + (w.width - lw) * 0.5f : w.x + w.width - lw;
        const ImVec2 at{std::round(x), std::round(y + (lineHeight - size) * 0.5f)};
        if (light) dl->AddText(font, size, {at.x + d, at.y + d}, shadow, line.c_str());
        dl->AddText(font, size, at, c, line.c_str());
        y += lineHeight;
    }
}

void WidgetPainter::DrawWorldCanvas(ImDrawList* dl, Canvas& canvas) {
    // A panel in the scene (the cabin display): each picture's corners go through the main camera.
    Camera* cam = Camera::main();
    if (!cam) return;
    const Transform& ct = canvas.transform();
    const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    for (GameObject* o : canvas.ObjectsInDrawOrder()) {
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt) continue;
        const auto corners =
            rt->GetScreenCorners(screen);  // lower-left, upper-left, upper-right, lower-right
        ImVec2 q[4];
        bool visible = true;
        for (int i = 0; i < 4; ++i) {
            const Vector3 world = ct.TransformPoint({corners[i].x, corners[i].y, 0.0f});
            const Vector3 s = cam->WorldToScreenPoint(world, width_, height_);
            if (s.z <= cam->nearClipPlane) visible = false;
            q[i] = {s.x, screen.y - s.y};
        }
        if (!visible) continue;
        for (Graphic* g : o->GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled() || g->color.a <= 0.001f) continue;
            const ImU32 c = ToImColor(g->color);
            unsigned tex = 0;
            if (auto* img = dynamic_cast<Image*>(g)) {
                if (img->sprite == "minimap" && map_) {
                    tex = map_->Texture(*renderer_);
                    // The map on the cabin display: its camera keeps drawing.
                    if (!shownMap_) shownMap_ = MapOf(*img);
                }
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                tex = TextureOf(*raw);
            } else {
                continue;
            }
            if (tex)
                dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), q[1], q[2],
                                 q[3], q[0], {0, 1}, {1, 1}, {1, 0}, {0, 0},
                                 IM_COL32(255, 255, 255, (c >> IM_COL32_A_SHIFT) & 0xFF));
            else
                dl->AddQuadFilled(q[1], q[2], q[3], q[0], c);
            ++stats_.graphics;
        }
    }
}

void WidgetPainter::DrawGuiCommands(ImDrawList* dl) {
    ImFont* font = FontFor(16.0f);
    constexpr float kSize = 15.0f;
    for (const GUI::Command& cmd : GUI::Commands()) {
        ++stats_.guiCommands;
        const ImVec2 min = Min(cmd.rect), max = Max(cmd.rect);
        const float lineHeight = kSize * 1.15f;
        std::vector<std::string> lines = WrapLines(font, kSize, cmd.text, 0.0f);
        const auto drawLines = [&](float top, bool centred) {
            float y = top;
            for (const std::string& line : lines) {
                const float lw = font->CalcTextSizeA(kSize, 1e9f, 0.0f, line.c_str()).x;
                const float x = centred ? min.x + (cmd.rect.width - lw) * 0.5f : min.x + 4.0f;
                dl->AddText(font, kSize, {std::round(x), std::round(y)}, IM_COL32(255, 255, 255, 240),
                            line.c_str());
                y += lineHeight;
            }
        };
        switch (cmd.kind) {
            case GUI::Command::Kind::Box:
                dl->AddRectFilled(min, max, IM_COL32(20, 24, 32, 190), 6.0f);
                dl->AddRect(min, max, IM_COL32(255, 255, 255, 60), 6.0f, 0, 1.0f);
                drawLines(min.y + 3.0f, true);
                break;
            case GUI::Command::Kind::Label:
                drawLines(min.y, false);
                break;
            case GUI::Command::Kind::Button: {
                SpriteArt::Draw(dl, "button", min, max, IM_COL32(82, 88, 98, 235), 1.0f);
                const float total = lineHeight * static_cast<float>(lines.size());
                drawLines(min.y + (cmd.rect.height - total) * 0.5f, true);
                break;
            }
        }
    }
}

void WidgetPainter::DrawOverlay(ImDrawList* dl, const std::vector<std::string>& lines) {
    const float scale = std::clamp(static_cast<float>(height_) / 720.0f, 0.6f, 2.5f);
    const float size = 19.0f * scale, lineHeight = size * 1.3f;
    ImFont* font = FontFor(size);
    // Each line is "keys | pad | action": three columns, each as wide as its widest entry.
    std::vector<std::vector<std::string>> rows;
    float widths[3] = {0, 0, 0};
    for (const std::string& l : lines) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        while (cells.size() < 2) {
            const std::size_t bar = l.find(" | ", start);
            if (bar == std::string::npos) break;
            std::string cell = l.substr(start, bar - start);
            while (!cell.empty() && cell.back() == ' ') cell.pop_back();
            cells.push_back(cell);
            start = bar + 3;
            while (start < l.size() && l[start] == ' ') ++start;
        }
        cells.push_back(l.substr(start));
        cells.resize(3);
        for (int i = 0; i < 3; ++i)
            widths[i] =
                std::max(widths[i],
                         font->CalcTextSizeA(size, 1e9f, 0.0f, cells[static_cast<std::size_t>(i)].c_str()).x);
        rows.push_back(std::move(cells));
    }
    const float gap = 28.0f * scale, pad = 24.0f * scale;
    const float title = size * 1.8f;
    const float w = widths[0] + widths[1] + widths[2] + 2.0f * gap + 2.0f * pad;
    const float h = lineHeight * static_cast<float>(rows.size()) + title + 2.0f * pad;
    const ImVec2 min{(static_cast<float>(width_) - w) * 0.5f, (static_cast<float>(height_) - h) * 0.5f};
    const ImVec2 max{min.x + w, min.y + h};
    SpriteArt::Draw(dl, "panel", min, max, IM_COL32(18, 22, 30, 235), scale);
    dl->AddText(font, size * 1.25f, {min.x + pad, min.y + pad * 0.7f}, IM_COL32(250, 200, 40, 255),
                "Controls  (F1 to close)");
    float y = min.y + pad + title;
    const ImU32 colours[] = {IM_COL32(250, 200, 40, 255), IM_COL32(150, 200, 255, 255),
                             IM_COL32(255, 255, 255, 240)};
    for (const auto& row : rows) {
        float x = min.x + pad;
        for (int i = 0; i < 3; ++i) {
            dl->AddText(font, size, {std::round(x), std::round(y)}, colours[i],
                        row[static_cast<std::size_t>(i)].c_str());
            x += widths[i] + gap;
        }
        y += lineHeight;
    }
}

}  // namespace game
