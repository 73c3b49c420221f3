// The memory of an empty window, the yardstick for the game's own figure: the same SDL window and OpenGL
// 3.3 core context the game opens (through the same code), cleared and shown for a number of frames, then
// the process's resident memory from /proc/self/status. Run it where the game runs (Xvfb + llvmpipe, or a
// real display): the driver's share differs from machine to machine.
// With "shaded", each frame also draws one triangle with the smallest shader program. That is the cost of
// drawing anything at all: a software driver starts its shader compiler and code generator for the first
// program (on llvmpipe ~25 MB, each further program well under 1 MB), which a cleared window never does.
// Usage: reference_window [FRAMES] [shaded] (default 120 frames, cleared only)

#include <GL/glew.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <SDL2/SDL.h>

#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlShader.h"

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos, 1.0); }
)";
const char* kFragment = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0, 0.8, 0.2, 1.0); }
)";

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    const bool shaded = argc > 2 && std::strcmp(argv[2], "shaded") == 0;
    std::string error;
    auto context = platform::GlContext::Create("reference window", 1280, 720, false, &error);
    if (!context) {
        std::cerr << "reference_window: " << error << "\n";
        return 1;
    }
    platform::GlShader program;
    GLuint vao = 0, vbo = 0;
    if (shaded) {
        if (!program.Build(kVertex, kFragment, &error)) {
            std::cerr << "reference_window: " << error << "\n";
            return 1;
        }
        const float triangle[9] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    }
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glViewport(0, 0, context->drawableWidth(), context->drawableHeight());
        glClearColor(0.3f, 0.5f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (shaded) {
            program.Use();
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        context->Swap();
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0) std::cout << line << "\n";
    return 0;
}
