#pragma once
// An SDL2 window with an OpenGL 3.3 core context and GLEW loaded. Offscreen, the window stays hidden and
// everything is drawn into the renderer's own frame buffer (under Xvfb with Mesa's software rasteriser this
// needs no graphics card).

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class GlContext {
public:
    // Opens the window and its context and makes it current; nullptr, with the reason in *error, on failure.
    static std::unique_ptr<GlContext> Create(const std::string& title, int width, int height, bool offscreen,
                                             std::string* error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* window() const { return window_; }
    // Size of the window's drawable area in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    void MakeCurrent();
    // Shows the finished frame (on-screen windows only).
    void Swap();
    // Turns waiting for the display's refresh on or off; false when the driver refuses.
    bool SetVSync(bool on);
    // "vendor / renderer / version" of the OpenGL driver.
    std::string DriverDescription() const;

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform
