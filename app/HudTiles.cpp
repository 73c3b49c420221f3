#include "app/HudTiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game {

namespace {

constexpr std::uint64_t kEmpty = 0xcbf29ce484222325ull;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0x100000001b3ull;
}

// n a multiple of 4 (vertices and rectangles are made of 32-bit fields).
std::uint64_t HashWords(const void* p, std::size_t n, std::uint64_t h) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i + 4 <= n; i += 4) {
        std::uint32_t w;
        std::memcpy(&w, b + i, 4);
        h = (h ^ w) * 0x100000001b3ull;
    }
    return h;
}

// A vertex's fields (position, texture coordinate, colour) as one number, eight bytes at a time.
std::uint64_t HashVertex(const ImDrawVert& v, std::uint64_t h) {
    static_assert(sizeof(ImDrawVert) == 20, "position, texture coordinate and a 32-bit colour");
    std::uint64_t a, b;
    std::uint32_t c;
    std::memcpy(&a, &v.pos, 8);
    std::memcpy(&b, &v.uv, 8);
    std::memcpy(&c, &v.col, 4);
    h = (h ^ a) * 0x100000001b3ull;
    h = (h ^ b) * 0x100000001b3ull;
    return (h ^ c) * 0x100000001b3ull;
}

// The pixels ImGui's OpenGL backend lets a command paint: its clip rectangle turned into a scissor box the
// way the backend does it (whole pixels, top-left origin; the backend turns y up and back).
ImVec4 ScissorBox(const ImVec4& clip, int height) {
    const int x0 = static_cast<int>(clip.x);
    const int x1 = x0 + static_cast<int>(clip.z - clip.x);
    const int y1 = height - static_cast<int>(static_cast<float>(height) - clip.w);
    const int y0 = y1 - static_cast<int>(clip.w - clip.y);
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
}

// The box a triangle may paint pixels in: its corners' box within the command's scissor box.
bool Box(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImVec4& clip, ImVec4& box) {
    box.x = std::max(std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x);
    box.y = std::max(std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y);
    box.z = std::min(std::max({a.pos.x, b.pos.x, c.pos.x}), clip.z);
    box.w = std::min(std::max({a.pos.y, b.pos.y, c.pos.y}), clip.w);
    return box.x < box.z && box.y < box.w;
}

// Visits each triangle of the list's drawing commands with the command's scissor box and the box the
// triangle may paint in.
template <typename F>
void EachTriangle(const ImDrawList& list, int height, F&& f) {
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback) continue;
        const ImVec4 scissor = ScissorBox(cmd.ClipRect, height);
        if (scissor.z <= scissor.x || scissor.w <= scissor.y) continue;
        for (unsigned t = cmd.IdxOffset; t + 3 <= cmd.IdxOffset + cmd.ElemCount; t += 3) {
            const ImDrawVert* v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = &list.VtxBuffer[static_cast<int>(list.IdxBuffer[static_cast<int>(t) + k] +
                                                        cmd.VtxOffset)];
            ImVec4 box;
            if (Box(*v[0], *v[1], *v[2], scissor, box)) f(cmd, scissor, t, v, box);
        }
    }
}

// The marked tiles as rectangles: runs along each row, a run joined with the one right above it when both
// span the same columns.
void Rectangles(const std::vector<std::uint8_t>& marked, int cols, int rows, int width, int height,
                std::vector<HudTiles::Rect>& out) {
    out.clear();
    constexpr int T = HudTiles::kTile;
    std::size_t rowStart = 0;
    for (int r = 0; r < rows; ++r) {
        const std::size_t above = rowStart, aboveEnd = out.size();
        rowStart = out.size();
        for (int c = 0; c < cols;) {
            if (!marked[static_cast<std::size_t>(r * cols + c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && marked[static_cast<std::size_t>(r * cols + e)]) ++e;
            const HudTiles::Rect run{c * T, r * T, std::min(e * T, width), std::min((r + 1) * T, height)};
            bool joined = false;
            for (std::size_t i = above; i < aboveEnd && !joined; ++i) {
                HudTiles::Rect& u = out[i];
                if (u.x0 == run.x0 && u.x1 == run.x1 && u.y1 == run.y0) {
                    // Keep it in this row's part of the list, so the next row can join it too.
                    HudTiles::Rect grown = u;
                    grown.y1 = run.y1;
                    u.x1 = u.x0;  // emptied; dropped below
                    out.push_back(grown);
                    joined = true;
                }
            }
            if (!joined) out.push_back(run);
            c = e;
        }
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const HudTiles::Rect& r) { return r.x1 <= r.x0; }),
              out.end());
}

}  // namespace

void HudTiles::Compare(const ImDrawData& data, const Version& version, int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        cols_ = (width + kTile - 1) / kTile;
        rows_ = (height + kTile - 1) / kTile;
        const std::size_t n = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
        held_.assign(n, kEmpty);
        valid_.assign(n, 0);
    }
    const std::size_t n = held_.size();
    now_.assign(n, kEmpty);
    dirty_.assign(n, 0);
    used_.assign(n, 0);
    const ImDrawCmd* last = nullptr;
    std::uint64_t texture = 0;  // the hash of the command's texture and its version
    bool live = false;
    for (int l = 0; l < data.CmdListsCount; ++l)
        EachTriangle(
            *data.CmdLists[l], height_,
            [&](const ImDrawCmd& cmd, ImVec4 scissor, unsigned, const ImDrawVert* const* v, ImVec4 box) {
                if (&cmd != last) {
                    last = &cmd;
                    const std::uint64_t at = version(cmd.TextureId);
                    live = at == kChanging;
                    texture = Mix(Mix(kEmpty, reinterpret_cast<std::uintptr_t>(cmd.TextureId)), at);
                }
                std::uint64_t h = texture;
                for (int k = 0; k < 3; ++k) h = HashVertex(*v[k], h);
                const int c0 = std::max(0, static_cast<int>(std::floor(box.x / kTile)));
                const int c1 = std::min(cols_ - 1, static_cast<int>(std::floor(box.z / kTile)));
                const int r0 = std::max(0, static_cast<int>(std::floor(box.y / kTile)));
                const int r1 = std::min(rows_ - 1, static_cast<int>(std::floor(box.w / kTile)));
                const int sx0 = static_cast<int>(scissor.x), sy0 = static_cast<int>(scissor.y);
                const int sx1 = static_cast<int>(scissor.z), sy1 = static_cast<int>(scissor.w);
                for (int r = r0; r <= r1; ++r) {
                    const int ty0 = r * kTile, ty1 = ty0 + kTile;
                    for (int c = c0; c <= c1; ++c) {
                        const int tx0 = c * kTile, tx1 = tx0 + kTile;
                        const std::size_t i = static_cast<std::size_t>(r * cols_ + c);
                        // What of the scissor box lies on this tile: a box that moves only
                        // elsewhere (a bar's fill growing) leaves the tile as it was. Most boxes
                        // hold the whole tile, which needs no more than the triangle.
                        if (sx0 <= tx0 && sy0 <= ty0 && sx1 >= tx1 && sy1 >= ty1) {
                            now_[i] = Mix(now_[i], h);
                        } else {
                            const int clip[4] = {std::max(sx0, tx0), std::max(sy0, ty0), std::min(sx1, tx1),
                                                 std::min(sy1, ty1)};
                            now_[i] = HashWords(clip, sizeof(clip), Mix(now_[i], h));
                        }
                        used_[i] = 1;
                        if (live) dirty_[i] = 1;
                    }
                }
            });
    changedTiles_ = shownTiles_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!valid_[i] || now_[i] != held_[i]) dirty_[i] = 1;
        changedTiles_ += dirty_[i];
        shownTiles_ += used_[i];
    }
    Rectangles(dirty_, cols_, rows_, width_, height_, changed_);
    Rectangles(used_, cols_, rows_, width_, height_, shown_);
}

void HudTiles::Select(const ImDrawList& src, ImDrawList& out) const {
    out.VtxBuffer = src.VtxBuffer;
    for (const Rect& r : changed_) {
        const ImVec4 area{static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1),
                          static_cast<float>(r.y1)};
        const ImDrawCmd* open = nullptr;
        EachTriangle(
            src, height_,
            [&](const ImDrawCmd& cmd, ImVec4 scissor, unsigned t, const ImDrawVert* const*, ImVec4 box) {
                if (box.z <= area.x || box.x >= area.z || box.w <= area.y || box.y >= area.w) return;
                if (open != &cmd) {
                    // Whole pixels, so the backend's scissor is exactly the command's within the
                    // rectangle.
                    ImDrawCmd c = cmd;
                    c.ClipRect = {std::max(scissor.x, area.x), std::max(scissor.y, area.y),
                                  std::min(scissor.z, area.z), std::min(scissor.w, area.w)};
                    c.IdxOffset = static_cast<unsigned>(out.IdxBuffer.Size);
                    c.ElemCount = 0;
                    out.CmdBuffer.push_back(c);
                    open = &cmd;
                }
                for (int k = 0; k < 3; ++k) out.IdxBuffer.push_back(src.IdxBuffer[static_cast<int>(t) + k]);
                out.CmdBuffer.back().ElemCount += 3;
            });
    }
}

void HudTiles::Painted() {
    for (std::size_t i = 0; i < held_.size(); ++i)
        if (dirty_[i]) {
            held_[i] = now_[i];
            valid_[i] = 1;
        }
}

}  // namespace game
