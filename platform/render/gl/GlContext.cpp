/*
 * Owns an SDL window and its OpenGL context from creation to teardown. Create builds them in a
 * fixed order: video subsystem, attributes, window, context, then GLEW, which needs a current
 * context to load its functions. The other methods pass straight through to SDL or OpenGL using
 * the two stored handles.
 */
#include "platform/render/gl/GlContext.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

namespace platform {

std::unique_ptr<GlContext> GlContext::Create(const std::string& title, int width, int height, bool offscreen,
                                             std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return nullptr;
    };
    // Fails before an object exists, so the destructor never quits a subsystem that did not start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
    // From here a failed step destroys ctx, and the destructor releases whatever was already made.
    // The error text is copied before that happens.
    std::unique_ptr<GlContext> ctx(new GlContext());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags =
        SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE));
    ctx->window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!ctx->window_) return fail(std::string("window: ") + SDL_GetError());
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->context_) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(ctx->window_, ctx->context_);
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    if (glew != GLEW_OK)
        return fail(std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
    // GLEW probes with a call the core profile rejects; drop that error so it is not blamed on our first
    // draw.
    while (glGetError() != GL_NO_ERROR) {
    }
    return ctx;
}

GlContext::~GlContext() {
    // The context goes before its window; either handle may be null after a partly failed Create.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // Balances the one SDL_InitSubSystem in Create; SDL counts these calls.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

void GlContext::Swap() {
    SDL_GL_SwapWindow(window_);
}

bool GlContext::SetVSync(bool on) {
    // The interval applies to the current context, so this one must be current.
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

std::string GlContext::DriverDescription() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        // glGetString can return null, for instance on an error, and a std::string must not be
        // built from that.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_VENDOR) + " / " + str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace platform
