/*
 * Keeps the quit request as one flag that stays set until Reset; only the first request is logged.
 */
#include "platform/os/Application.h"

#include "platform/core/Debug.h"

namespace platform {

namespace {
bool g_quit = false;
}

void Application::Quit() {
    if (!g_quit) Debug::Log("Application: quit requested");
    g_quit = true;
}
bool Application::quitRequested() { return g_quit; }
void Application::Reset() { g_quit = false; }

}  // namespace platform
