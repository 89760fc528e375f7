// Cost of one whole headless frame of the first level ("kestra_JS", bike spawned,
// one 20 ms fixed step a frame) against the physics step alone in the same scene,
// and the same frame with the scenery copied eight times over (objects with no
// hooks: the frame should not grow with them); and a minute of riding the level as the
// headless game runs it (1/60 s frames, content/input/ride_weave_60s.txt: throttle with a
// weave, brakes, a slide, restarts). As in the headless run, nothing draws the 2D list,
// so the UI paints nothing. Measures only.
#include "app/game_setup.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics_world.h"
#include "platform/services/settings.h"
#include "platform/ui/ui_module.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
double physicsStepSeconds = 0.0; // measured first, compared against by the frames

std::unique_ptr<Engine> startKestra(std::unique_ptr<ScriptedInput> input, float frameSeconds) {
    Settings::useMemory();
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::move(input));
    engine->module<UiModule>()->setPainting(false);
    engine->scenes().LoadScene("kestra_JS");
    engine->runFrame(frameSeconds); // finishes the load
    return engine;
}

std::unique_ptr<Engine> makeKestra(int sceneryCopies) {
    auto engine = startKestra(std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")), kStep);
    Scene& scene = *engine->activeScene();
    if (GameObject* scenery = scene.Find("Scenery")) {
        for (int i = 1; i < sceneryCopies; ++i) {
            const Vector3 at = scenery->transform().position() + Vector3(0.0f, 0.0f, 400.0f * float(i));
            scene.Instantiate(*scenery, at, scenery->transform().rotation());
        }
    }
    for (int i = 0; i < 30; ++i) engine->runFrame(kStep); // spawn the bike, let it settle
    return engine;
}

void KestraPhysicsStepAlone(benchmark::State& state) {
    auto engine = makeKestra(1);
    // What the physics module does in a fixed step: four 5 ms sub-steps.
    auto& physics = engine->activeScene()->extension<detail::PhysicsWorld>();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) physics.step(kStep, 4);
    physicsStepSeconds = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
}

double timeFrames(benchmark::State& state, Engine& engine) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) engine.runFrame(kStep);
    return std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
}

void KestraHeadlessFrame(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    auto engine = makeKestra(copies);
    const double perFrame = timeFrames(state, *engine);
    state.counters["objects"] = double(engine->activeScene()->objects().size());
    // Game seconds run per wall-clock second.
    state.counters["realtime_ratio"] = kStep / perFrame;
    if (physicsStepSeconds > 0.0) state.counters["x_physics_step"] = perFrame / physicsStepSeconds;
}

// One iteration rides the scripted minute from a fresh load (the load is not timed).
void KestraRidingMinute(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kFrames = 60 * 60;
    double total = 0.0;
    long long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path script = std::filesystem::path(VELOCORE_CONTENT_DIR) / "input" / "ride_weave_60s.txt";
        auto engine = startKestra(std::make_unique<ScriptedInput>(ScriptedInput::load(script)), kFrame);
        const long long stepsBefore = engine->time().fixedStepCount;
        state.ResumeTiming();
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        for (int i = 1; i < kFrames; ++i) engine->runFrame(kFrame);
        total += std::chrono::duration<double>(Clock::now() - start).count();
        steps += engine->time().fixedStepCount - stepsBefore;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    const double perFrame = total / double(state.iterations()) / double(kFrames - 1);
    state.counters["frame_us"] = perFrame * 1e6;
    state.counters["realtime_ratio"] = kFrame / perFrame;
    if (physicsStepSeconds > 0.0 && steps > 0)
        state.counters["x_physics_step"] = total / double(steps) / physicsStepSeconds;
}

} // namespace

BENCHMARK(KestraPhysicsStepAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(KestraHeadlessFrame)->Arg(1)->Arg(8)->ArgName("scenery_copies")->Unit(benchmark::kMicrosecond);
BENCHMARK(KestraRidingMinute)->Unit(benchmark::kMillisecond)->Iterations(3);
