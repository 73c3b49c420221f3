#pragma once
// The program's window: an SDL2 window with an OpenGL 3.3 context (GlContext), resizable, windowed or
// filling the desktop, with vsync when the driver allows it. Offscreen windows stay hidden (screenshots).

#include <memory>
#include <string>

#include "platform/render/gl/GlContext.h"

namespace game {

class Window {
public:
    struct Options {
        std::string title = "City Bus";
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool offscreen = false;
        bool vsync = true;
    };

    // Opens the window; nullptr with the reason in *error.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error);

    platform::GlContext& gl() { return *gl_; }
    SDL_Window* sdl() const { return gl_->window(); }
    // Drawable size in pixels (the window's size in points times the display's pixel density).
    int width() const;
    int height() const;
    // Pixels per window point (mouse coordinates come in points).
    float pixelsPerPointX() const;
    float pixelsPerPointY() const;
    bool offscreen() const { return offscreen_; }
    // Waiting for the display's refresh is on (the driver accepted it).
    bool vsync() const { return vsync_; }
    bool fullscreen() const { return fullscreen_; }
    // Switches between a window and the whole desktop.
    void SetFullscreen(bool on);
    // Shows the finished frame (nothing offscreen).
    void Swap();

private:
    std::unique_ptr<platform::GlContext> gl_;
    bool offscreen_ = false;
    bool vsync_ = false;
    bool fullscreen_ = false;
    // Full screen is a borderless window over the display (no window manager took the request).
    bool borderless_ = false;
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
};

}  // namespace game
