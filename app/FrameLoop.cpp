#include "app/FrameLoop.h"

#include "app/ControlHints.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/InputFeeder.h"
#include "app/KeyBindings.h"
#include "app/MinimapView.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/WidgetPainter.h"
#include "app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/os/Application.h"
#include "platform/os/DisplaySettings.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderScene.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/Screenshot.h"
#include "platform/ui/EventSystem.h"

namespace game {

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kLaunch = Clock::now();

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void SleepUntil(Clock::time_point t) {
    const auto now = Clock::now();
    if (t > now) std::this_thread::sleep_for(t - now);
}

// Frames of a screenshot run drawn before the captured one, so the map camera has drawn its picture.
constexpr long long kWarmFrames = 3;
// While the window has no focus, the frame is drawn again this often (seconds) and nothing ticks.
constexpr int kUnfocusedWaitMs = 100;
// A benchmark's slowest frame is also given without the first second, where scene start-up work falls.
constexpr long long kBenchSettleFrames = 60;
// A benchmark waits for the rasteriser after each pass of every this many frames, to time the passes
// apart; those frames are left out of the frame rate, which is that of the frames as played.
constexpr long long kBenchPassSampleEvery = 10;
// A frame slower than this (two frames at 60 per second) is counted as a hitch.
constexpr double kSlowFrameSeconds = 1.0 / 30.0;

// One pass of the frame, summed over the frames it was taken in.
struct PassTimes {
    double events = 0, tick = 0, scene = 0, hud = 0, present = 0, frame = 0;
    long long frames = 0;
    void Add(double e, double u, double s, double h, double p, double f) {
        events += e;
        tick += u;
        scene += s;
        hud += h;
        present += p;
        frame += f;
        ++frames;
    }
};

struct Timings {
    // played: frames drawn as a player gets them (the rasteriser draws while the next pass is built);
    // sampled: frames with a wait after each pass.
    PassTimes played, sampled;
    double worst = 0, worstAfterFirstSecond = 0;
    // Frames after the first second slower than two at 60 fps.
    long long slowAfterFirstSecond = 0;
    // The scene's first frame (uploads, the first shader builds) and the slowest of the rest of its first second.
    double first = 0, worstInFirstSecond = 0;
    long long draws = 0, triangles = 0, cityShadowBakes = 0, lampRedraws = 0;
    // Frames as played after the first second by what they drew beyond the view: kinds[map + 2 * lamps],
    // map: a second camera drew (the small map), lamps: the lamps' second pass ran.
    struct Kind {
        long long frames = 0, slow = 0;
        double seconds = 0;
    };
    std::array<Kind, 4> kinds{};
};

}  // namespace

double FrameLoop::SecondsSinceLaunch() {
    return Seconds(Clock::now() - kLaunch);
}

// The display's modes, largest first, each size once.
static std::vector<platform::DisplayMode> DisplayModes() {
    std::vector<platform::DisplayMode> modes;
    const int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
        const platform::DisplayMode mode{m.w, m.h};
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    return modes;
}

FrameLoop::Result FrameLoop::Run(const Settings& s) {
    Result res;
    const FrontEndOptions& o = s.window;
    const bool shot = !o.screenshot.empty();
    const bool interactive = !s.script && !shot && !o.benchmark;
    const bool fixed = o.UsesFixedStep() || s.script;
    // Screenshots and benchmarks run flat out; a fixed-step run keeps to the wall clock unless told not to.
    const bool paced = !shot && !o.benchmark && !(fixed && s.maxSpeed);
    const auto fail = [&res](const std::string& what) {
        res.exitCode = 1;
        res.error = what;
        return res;
    };

    Window::Options wo;
    wo.title = s.title;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen && !o.benchmark;
    wo.offscreen = o.Offscreen();
    wo.vsync = o.vsync && !o.benchmark;
    std::string err;
    std::unique_ptr<Window> window = Window::Open(wo, &err);
    if (!window) {
        const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
        return fail("cannot open the window: " + err +
                    (display ? "" : " (there is no display: run with --headless, or under xvfb-run)"));
    }
    platform::GlRenderer renderer;
    if (!renderer.Init(&err)) return fail("cannot set up the 3D renderer: " + err);
    // Straight into the window's back buffer; a hidden screenshot window keeps its offscreen frame.
    renderer.drawToWindow = !window->offscreen();
    if (o.qualityGiven) platform::RenderQuality::Select(o.quality);
    WidgetPainter painter;
    if (!painter.Init(&err)) return fail("cannot set up the HUD drawing: " + err);
    KeyBindings bindings;
    ControlHints::Install();
    InputFeeder feeder(bindings);
    MinimapView map;
    ScriptRunner runner(ScriptRunner::Options{kFixedStep, false, 0.0, {}});
    const bool sound = s.sound && !shot && !o.benchmark && platform::AudioSystem::Get().OpenDevice();

    int w = 0, h = 0;
    const auto fitScreen = [&] {
        w = std::max(1, window->width());
        h = std::max(1, window->height());
        platform::Screen::SetSize(w, h);
        platform::Camera::SetScreenSize(w, h);
    };
    fitScreen();

    // The player's desktop settings: the display's modes for the menu, then the stored choice (once the
    // player has made one, so the window flags rule until then) and every later change.
    int fpsCap = o.fpsCap;
    int displayRevision = platform::DisplaySettings::revision();
    const auto applyDisplay = [&](const platform::DisplaySettings::Choice& c) {
        if (c.fullscreen != window->fullscreen()) window->SetFullscreen(c.fullscreen);
        if (!c.fullscreen && c.resolution.width > 0)
            SDL_SetWindowSize(window->sdl(), c.resolution.width, c.resolution.height);
        SDL_GL_SetSwapInterval(c.vsync ? 1 : 0);
        fpsCap = c.fpsCap;
        fitScreen();
    };
    // The player's keys in every windowed run (a screenshot of the key list shows them too).
    KeyBindings::LoadStoredBindings();
    KeyBindings::InstallRebinding();
    if (interactive) {
        platform::DisplaySettings::SetModes(DisplayModes());
        const platform::KeyValueStore& kv = platform::KeyValueStore::Current();
        if (kv.HasKey("Fullscreen")) applyDisplay(platform::DisplaySettings::Load());
        if (!o.qualityGiven && (kv.GetInt("Quality") == 1 || kv.GetInt("Quality") == 2))
            platform::RenderQuality::Select(kv.GetInt("Quality") == 1 ? platform::QualityPreset::Low
                                                                         : platform::QualityPreset::High);
    }

    const long long shotFrame =
        shot ? std::max(1LL, static_cast<long long>(std::ceil(o.at / kFixedStep - 1e-6))) : -1;
    const long long benchFrames =
        o.benchmark ? std::max(1LL, static_cast<long long>(std::llround(o.benchmarkSeconds / kFixedStep)))
                    : -1;
    std::size_t nextAction = 0;
    double scriptDue = 0.0;
    long long dueFrame = 0;
    bool focused = true;
    bool firstDrawn = false;
    Timings t;
    std::uint64_t gathersAtStart = 0;
    Clock::time_point last = Clock::now(), paceStart = last, benchStart = last;
    double pacedSim = 0.0;

    while (true) {
        const Clock::time_point frameStart = Clock::now();
        bool quit = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const InputFeeder::Outcome out = feeder.Handle(e, *window);
            quit = quit || out.quit;
            if (out.resized) fitScreen();
            if (interactive && out.focusLost && focused) {
                // Let go of everything held, then the game's own pause where its button is on screen.
                focused = false;
                platform::Input::ReleaseAll();
                feeder.ReleaseAll();
                bindings.ReleaseAll();
                if (auto* es = platform::EventSystem::current()) es->CancelPointers();
                KeyBindings::TapWidget("Pause");
            }
            if (out.focusGained && !focused) {
                focused = true;
                last = Clock::now();
                paceStart = last;
                pacedSim = 0.0;
            }
        }
        if (quit) break;
        if (platform::Application::quitRequested()) break;
        if (interactive && platform::DisplaySettings::revision() != displayRevision) {
            displayRevision = platform::DisplaySettings::revision();
            applyDisplay(platform::DisplaySettings::Load());
        }
        if (bindings.TakeLocal(KeyBindings::Control::Fullscreen)) {
            window->SetFullscreen(!window->fullscreen());
            fitScreen();
        }

        const Clock::time_point polled = Clock::now();
        const double wallDt = Seconds(frameStart - last);
        last = frameStart;
        if (focused) {
            if (s.script) {
                // The headless runner's timing: an action happens before frame round(waits / step) + 1.
                // A drive-to steers a frame at a time here, each frame drawn; later waits count from its end.
                try {
                    const auto driveStep = [&] {
                        if (runner.DriveStep()) return true;
                        scriptDue = static_cast<double>(res.frames) * kFixedStep;
                        return false;
                    };
                    bool driving = runner.driving() && driveStep();
                    while (!driving && nextAction < s.script->actions.size()) {
                        const Script::Action& a = s.script->actions[nextAction];
                        if (a.kind == Script::Kind::Wait) {
                            scriptDue += a.seconds;
                            dueFrame = std::llround(scriptDue / kFixedStep);
                            ++nextAction;
                            continue;
                        }
                        if (res.frames < dueFrame) break;
                        ++nextAction;
                        if (a.kind == Script::Kind::DriveTo || a.kind == Script::Kind::Roam) {
                            runner.BeginDrive(a, s.script->file);
                            driving = driveStep();
                        } else {
                            runner.Apply(a, s.script->file);
                        }
                    }
                } catch (const ScriptError& ex) {
                    return fail(ex.what());
                }
            }
            bindings.Update(static_cast<float>(std::min(wallDt, 0.1)));
            const float dt = fixed ? kFixedStep : static_cast<float>(std::clamp(wallDt, 1e-4, 0.1));
            platform::Engine::Tick(dt);
            ++res.frames;
            res.simulatedSeconds += dt;
            pacedSim += dt;
        }
        const Clock::time_point ticked = Clock::now();

        if (!shot || res.frames + kWarmFrames >= shotFrame) {
            map.Prepare(painter.shownMap());
            const platform::RenderQuality quality = platform::RenderQuality::For(platform::RenderQuality::Current());
            renderer.shadows = quality.shadows;
            renderer.renderScale = quality.renderScale;
            renderer.screenHidden = map.coversScreen();
            // A sampled benchmark frame waits for each pass; a played frame hands the 3D pass to the
            // rasteriser at once, which draws the city while the HUD is built.
            const bool sampled = o.benchmark && firstDrawn && res.frames % kBenchPassSampleEvery == 0;
            renderer.RenderFrame(w, h);
            if (sampled)
                glFinish();
            else
                glFlush();
            const Clock::time_point drawn = Clock::now();
            glBindFramebuffer(GL_FRAMEBUFFER, renderer.frameBuffer());
            std::vector<std::string> overlay;
            if (bindings.overlayShown()) overlay = KeyBindings::HelpLines(platform::Input::lastDevice());
            painter.Prepare(w, h, static_cast<float>(wallDt), renderer, &map, overlay);
            // Laying the HUD holds this thread until the rasteriser has drawn the 3D view, whose last part
            // often keeps only one of its threads busy: the map's next picture is started before that.
            map.DrawAhead(renderer);
            glBindFramebuffer(GL_FRAMEBUFFER, renderer.frameBuffer());
            painter.Lay();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (sampled) glFinish();
            const Clock::time_point hud = Clock::now();
            if (!window->offscreen()) {
                renderer.Present(w, h);
                window->Swap();
            }
            const Clock::time_point shown = Clock::now();
            if (!firstDrawn) {
                firstDrawn = true;
                res.launchToFirstFrameSeconds = SecondsSinceLaunch();
                benchStart = shown;
                t.first = Seconds(shown - frameStart);
                gathersAtStart = platform::RenderScene::gatherCount();
            } else if (o.benchmark) {
                const double frame = Seconds(shown - frameStart);
                (sampled ? t.sampled : t.played)
                    .Add(Seconds(polled - frameStart), Seconds(ticked - polled), Seconds(drawn - ticked),
                         Seconds(hud - drawn), Seconds(shown - hud), frame);
                if (!sampled) {
                    t.worst = std::max(t.worst, frame);
                    if (res.frames > kBenchSettleFrames) {
                        t.worstAfterFirstSecond = std::max(t.worstAfterFirstSecond, frame);
                        if (frame > kSlowFrameSeconds) ++t.slowAfterFirstSecond;
                        const platform::GlRenderer::Stats& drew = renderer.lastStats();
                        Timings::Kind& k = t.kinds[(drew.cameras > 1 ? 1 : 0) + (drew.lampRedraws > 0 ? 2 : 0)];
                        ++k.frames;
                        k.seconds += frame;
                        if (frame > kSlowFrameSeconds) ++k.slow;
                    } else {
                        t.worstInFirstSecond = std::max(t.worstInFirstSecond, frame);
                    }
                }
                t.draws += renderer.lastStats().drawCalls;
                t.lampRedraws += renderer.lastStats().lampRedraws;
                t.triangles += renderer.lastStats().triangles;
                t.cityShadowBakes += renderer.lastStats().cityShadowBakes;
            }
        }

        if (shot && res.frames >= shotFrame) {
            const std::vector<std::uint8_t> px = renderer.ReadPixels();
            if (!platform::Screenshot::WritePng(o.screenshot, renderer.frameWidth(), renderer.frameHeight(),
                                                px))
                return fail("cannot write the screenshot " + o.screenshot);
            std::printf("screenshot: %s (%dx%d, %.2f s simulated)\n", o.screenshot.c_str(),
                        renderer.frameWidth(), renderer.frameHeight(), res.simulatedSeconds);
            if (!o.benchmark) break;
        }
        if (s.limitSeconds > 0.0 && res.simulatedSeconds >= s.limitSeconds - 1e-9) break;
        if (o.benchmark && res.frames >= benchFrames) break;

        if (!focused) {
            SDL_WaitEventTimeout(nullptr, kUnfocusedWaitMs);
        } else if (paced && fixed) {
            SleepUntil(paceStart +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pacedSim)));
        } else if (paced && fpsCap > 0) {
            SleepUntil(frameStart + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / static_cast<double>(fpsCap))));
        }
    }

    if (o.benchmark && t.played.frames > 0) {
        const PassTimes& p = t.played;
        const double n = static_cast<double>(p.frames);
        res.framesPerSecond = n / p.frame;
        std::printf("benchmark: %dx%d, %lld frames in %.2f s: %.1f frames per second (as played; %lld more frames "
                    "timed pass by pass are left out)\n",
                    w, h, p.frames, p.frame, res.framesPerSecond, t.sampled.frames);
        // Each pass alone: what the rasteriser and the main thread together spend on it.
        const PassTimes& a = t.sampled.frames > 0 ? t.sampled : t.played;
        const double m = static_cast<double>(a.frames);
        std::printf(
            "benchmark: per frame %.1f ms as played; each pass waited for (%lld frames): events %.1f, update %.1f, "
            "3D %.1f, HUD %.1f, present %.1f ms; slowest %.1f ms, slowest after the first second %.1f ms (%lld "
            "frames after it over %.1f ms)\n",
            1000.0 * p.frame / n, a.frames, 1000.0 * a.events / m, 1000.0 * a.tick / m, 1000.0 * a.scene / m,
            1000.0 * a.hud / m, 1000.0 * a.present / m, 1000.0 * t.worst, 1000.0 * t.worstAfterFirstSecond,
            t.slowAfterFirstSecond, 1000.0 * kSlowFrameSeconds);
        // As played, the main thread's own time: issuing the 3D pass, building the HUD, then the swap, which
        // waits for the rasteriser to finish the frame.
        std::printf("benchmark: as played, the main thread per frame: events and update %.1f, 3D issued %.1f, HUD "
                    "built %.1f, swap (waiting for the rasteriser) %.1f ms\n",
                    1000.0 * (p.events + p.tick) / n, 1000.0 * p.scene / n, 1000.0 * p.hud / n,
                    1000.0 * p.present / n);
        const double drawn = n + static_cast<double>(t.sampled.frames);
        std::printf("benchmark: per frame %.0f draw calls (and %.1f drawn again where lamps reach), %.0f triangles; "
                    "city shadow drawn %lld times; what to draw gathered from the objects in %.0f%% of the frames; "
                    "quality %s\n",
                    static_cast<double>(t.draws) / drawn, static_cast<double>(t.lampRedraws) / drawn,
                    static_cast<double>(t.triangles) / drawn, t.cityShadowBakes,
                    100.0 * static_cast<double>(platform::RenderScene::gatherCount() - gathersAtStart) / drawn,
                    platform::RenderQuality::Name(platform::RenderQuality::Current()));
        // What the slow frames drew: the small map's camera, the lamps' second pass, both or neither.
        std::printf("benchmark: frames from the second second on, mean and over %.1f ms:", 1000.0 * kSlowFrameSeconds);
        const char* const kindNames[4] = {"view only", "with the map", "with lamps", "with the map and lamps"};
        const char* separator = "";
        for (std::size_t k = 0; k < t.kinds.size(); ++k) {
            const Timings::Kind& kind = t.kinds[k];
            if (kind.frames == 0) continue;
            std::printf("%s %s %lld, %.1f ms, %lld over", separator, kindNames[k], kind.frames,
                        1000.0 * kind.seconds / static_cast<double>(kind.frames), kind.slow);
            separator = ";";
        }
        std::printf("\n");
        std::printf("benchmark: launch to first frame %.0f ms; the first frame %.0f ms, the slowest after it in the "
                    "first second %.0f ms\n",
                    1000.0 * res.launchToFirstFrameSeconds, 1000.0 * t.first, 1000.0 * t.worstInFirstSecond);
        std::printf("benchmark: %s\n", window->gl().DriverDescription().c_str());
    }
    if (sound) platform::AudioSystem::Get().UseSilent();
    return res;
}

}  // namespace game
