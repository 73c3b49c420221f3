// The memory of an empty window, the yardstick for the game's own figure: the same SDL window and OpenGL
// 3.3 core context the game opens (through the same code), cleared and shown for a number of frames, then
// the process's resident memory from /proc/self/status. Run it where the game runs (Xvfb + llvmpipe, or a
// real display): the driver's share differs from machine to machine.
// Usage: reference_window [FRAMES] (default 120)

#include <GL/glew.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <SDL2/SDL.h>

#include "platform/render/gl/GlContext.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    std::string error;
    auto context = platform::GlContext::Create("reference window", 1280, 720, false, &error);
    if (!context) {
        std::cerr << "reference_window: " << error << "\n";
        return 1;
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glViewport(0, 0, context->drawableWidth(), context->drawableHeight());
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        context->Swap();
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) std::cout << line << "\n";
    return 0;
}
