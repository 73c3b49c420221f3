#include "app/Window.h"

#include <SDL2/SDL.h>

namespace game {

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
    if (offscreen_) return;
    if (SDL_SetWindowFullscreen(sdl(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::Swap() {
    if (!offscreen_) gl_->Swap();
}

}  // namespace game
