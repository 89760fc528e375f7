// Frame rate of the first level ("kestra_JS", bike spawned, chase camera) drawn
// offscreen at 1280x720 at each quality level, beside an empty frame (clear and
// present) at the same size; and the cost of one fixed physics step of that scene
// run headless. Each frame waits for the GPU (Mesa llvmpipe here), so the numbers
// are whole frames. Measures only.
#include "app/game_setup.h"
#include "platform/services/settings.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#if VELOCORE_WITH_WINDOW
#include "bench/bench_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/services/quality_settings.h"
#include "platform/render/render_module.h"
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace platform;

namespace {

#if VELOCORE_WITH_WINDOW
constexpr int kWidth = bench::windowWidth, kHeight = bench::windowHeight;
double emptyFrameSeconds = 0.0; // measured by the first benchmark, compared against by the others

using bench::window;

struct Game {
    std::unique_ptr<Engine> engine;
    RenderModule* render = nullptr;
};

Game makeGame(bool level, bool withRender) {
    Settings::useMemory();
    Game g;
    g.engine = std::make_unique<Engine>();
    app::installGame(*g.engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    if (withRender) {
        window();
        g.render = &installRender(*g.engine);
        g.render->setTargetSize(kWidth, kHeight);
    }
    if (level) g.engine->scenes().LoadScene("kestra_JS");
    else g.engine->scenes().createEmptyScene("empty");
    return g;
}

double frames(benchmark::State& state, Game& g) {
    for (int i = 0; i < 30; ++i) g.engine->runFrame(1.0f / 60.0f); // spawn, settle, fill the caches
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        g.engine->runFrame(1.0f / 60.0f);
        g.render->renderer().finish();
        window().swapBuffers();
    }
    const double perFrame =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    return perFrame;
}

void EmptyFrame(benchmark::State& state) {
    Game g = makeGame(false, true);
    emptyFrameSeconds = frames(state, g);
}

void KestraFrame(benchmark::State& state) {
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Game g = makeGame(true, true);
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0))); // makeGame reset the settings
    const double perFrame = frames(state, g);
    state.SetLabel(QualitySettings::level(static_cast<int>(state.range(0))).name);
    state.counters["draws"] = static_cast<double>(g.render->renderer().lastDrawCount());
    if (emptyFrameSeconds > 0.0) state.counters["x_empty_frame"] = perFrame / emptyFrameSeconds;
}

#endif // VELOCORE_WITH_WINDOW

void KestraPhysicsStep(benchmark::State& state) {
    Settings::useMemory();
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    engine->scenes().LoadScene("kestra_JS");
    for (int i = 0; i < 30; ++i) engine->runFrame(0.02f);
    // A 20 ms frame is exactly one fixed step: FixedUpdate of every component, the physics
    // (4 sub-steps, both wheel colliders), triggers, plus the frame's own light work.
    for (auto _ : state) engine->runFrame(0.02f);
}

} // namespace

#if VELOCORE_WITH_WINDOW
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KestraFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(KestraPhysicsStep)->Unit(benchmark::kMicrosecond);
