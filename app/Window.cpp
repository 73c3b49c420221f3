#include "app/Window.h"

#include <SDL2/SDL.h>

#if defined(CITYBUS_X11)
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace game {

namespace {

// The window's size as the display server has it, when it can be asked; SDL takes a full-screen request
// as done, and a desktop without a window manager leaves the window as it was.
bool ServerSize(SDL_Window* window, int& w, int& h) {
#if defined(CITYBUS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

// Full screen took when the server's window covers the display within a few frames.
bool FullscreenTook(SDL_Window* window) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return true;
    for (int tries = 0; tries < 15; ++tries) {
        int w = 0, h = 0;
        if (!ServerSize(window, w, h)) return true;
        if (w >= bounds.w && h >= bounds.h) return true;
        SDL_PumpEvents();
        SDL_Delay(20);
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& o, std::string* error) {
    // Touches arrive as touches; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto w = std::unique_ptr<Window>(new Window());
    w->gl_ = platform::GlContext::Create(o.title, o.width, o.height, o.offscreen, error);
    if (!w->gl_) return nullptr;
    w->offscreen_ = o.offscreen;
    w->vsync_ = o.vsync && !o.offscreen && w->gl_->SetVSync(true);
    if (!w->vsync_) w->gl_->SetVSync(false);
    if (!o.offscreen) SDL_SetWindowMinimumSize(w->sdl(), 480, 270);
    if (o.fullscreen && !o.offscreen) w->SetFullscreen(true);
    return w;
}

int Window::width() const {
    return gl_->drawableWidth();
}
int Window::height() const {
    return gl_->drawableHeight();
}

float Window::pixelsPerPointX() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(), &w, &h);
    return w > 0 ? static_cast<float>(width()) / static_cast<float>(w) : 1.0f;
}

float Window::pixelsPerPointY() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(), &w, &h);
    return h > 0 ? static_cast<float>(height()) / static_cast<float>(h) : 1.0f;
}

void Window::SetFullscreen(bool on) {
    if (offscreen_ || on == fullscreen_) return;
    SDL_Window* win = sdl();
    if (!on) {
        if (borderless_) {
            // Back from the window spread over the desktop to where and how big it was.
            SDL_SetWindowBordered(win, SDL_TRUE);
            SDL_SetWindowSize(win, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(win, windowed_.x, windowed_.y);
            borderless_ = false;
        } else {
            SDL_SetWindowFullscreen(win, 0);
        }
        fullscreen_ = false;
        return;
    }
    SDL_GetWindowPosition(win, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(win, &windowed_.w, &windowed_.h);
    if (SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    if (FullscreenTook(win)) {
        fullscreen_ = true;
        return;
    }
    // Nobody laid the window over the desktop: undo the request (SDL would otherwise draw a desktop-sized
    // frame into the old window) and cover the display with a borderless window instead.
    SDL_SetWindowFullscreen(win, 0);
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(win), &bounds) != 0) return;
    SDL_SetWindowBordered(win, SDL_FALSE);
    SDL_SetWindowPosition(win, bounds.x, bounds.y);
    SDL_SetWindowSize(win, bounds.w, bounds.h);
    borderless_ = true;
    fullscreen_ = true;
}

void Window::Swap() {
    if (!offscreen_) gl_->Swap();
}

}  // namespace game
