/*
 * Keeps the simulated clock in one shared struct that the frame loop advances and game code reads.
 * BeginFrame moves the frame clock; BeginFixedStep and EndFixedStep bracket a physics step, during
 * which deltaTime and time answer with the fixed values.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace platform {

namespace {
struct Clock {
    float delta = 0.0f, unscaledDelta = 0.0f, fixedDelta = 0.02f, scale = 1.0f, maxDelta = 1.0f / 3.0f;
    double time = 0.0, unscaledTime = 0.0, fixedTime = 0.0;
    int frame = 0;
    bool inFixed = false;
};
Clock g;
}  // namespace

float Time::deltaTime() { return g.inFixed ? g.fixedDelta : g.delta; }
float Time::unscaledDeltaTime() { return g.unscaledDelta; }
float Time::fixedDeltaTime() { return g.fixedDelta; }
// The floor keeps the step above zero, without which the fixed-step loop in World::Tick would not
// end.
void Time::setFixedDeltaTime(float s) { g.fixedDelta = std::max(0.0001f, s); }
float Time::time() { return static_cast<float>(g.inFixed ? g.fixedTime : g.time); }
double Time::timeAsDouble() { return g.inFixed ? g.fixedTime : g.time; }
float Time::unscaledTime() { return static_cast<float>(g.unscaledTime); }
float Time::fixedTime() { return static_cast<float>(g.fixedTime); }
float Time::timeScale() { return g.scale; }
void Time::setTimeScale(float s) { g.scale = std::max(0.0f, s); }
int Time::frameCount() { return g.frame; }
float Time::maximumDeltaTime() { return g.maxDelta; }
bool Time::inFixedTimeStep() { return g.inFixed; }

void Time::BeginFrame(float frameSeconds) {
    // A one-second hitch counts as 1/3 s, which bounds the fixed steps that one frame has to catch
    // up on.
    float dt = std::clamp(frameSeconds, 0.0f, g.maxDelta);
    g.frame++;
    g.unscaledDelta = dt;
    g.delta = dt * g.scale;
    g.unscaledTime += dt;
    g.time += g.delta;
}

void Time::BeginFixedStep() {
    g.fixedTime += g.fixedDelta;
    g.inFixed = true;
}

void Time::EndFixedStep() { g.inFixed = false; }

void Time::Reset() { g = Clock{}; }

}  // namespace platform
