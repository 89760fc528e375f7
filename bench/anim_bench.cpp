// Cost of one animate pass of the rider on the sport bike in the first level
// ("kestra_JS"): the layers mixed into a pose, the IK pass (the rider's
// OnAnimatorIK sets the grips and the look point), both hands solved and the head
// turned. Beside it the same pass with the IK weights held at zero, which shows what
// the IK costs on top of the pose. Measures only.
#include "app/game_setup.h"
#include "platform/anim/animator.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace platform;

namespace {

constexpr float kStep = 0.02f;

std::unique_ptr<Engine> makeKestraSport() {
    Settings::useMemory();
    Settings::SetString("Bike", "SportBike");
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    engine->scenes().LoadScene("kestra_JS");
    engine->runFrame(kStep); // finishes the load
    for (int i = 0; i < 30; ++i) engine->runFrame(kStep); // spawn the bike, let it settle
    return engine;
}

Animator& riderAnimator(Engine& engine) {
    Animator* animator = engine.activeScene()->FindObjectOfType<Animator>();
    if (!animator) throw std::runtime_error("kestra_JS has no rider Animator with the sport bike");
    return *animator;
}

void RiderAnimatePass(benchmark::State& state) {
    auto engine = makeKestraSport();
    Animator& animator = riderAnimator(*engine);
    for (auto _ : state) animator.evaluate(kStep);
    state.counters["layers"] = animator.layerCount();
}

// The same pass with the rider's IK switched off: disabling its behaviours means
// OnAnimatorIK sets no goal and the hands and head keep their animated pose.
void RiderAnimatePassNoIK(benchmark::State& state) {
    auto engine = makeKestraSport();
    Animator& animator = riderAnimator(*engine);
    for (Behaviour* b : animator.gameObject().GetComponents<Behaviour>()) b->setEnabled(false);
    for (auto _ : state) animator.evaluate(kStep);
}

} // namespace

BENCHMARK(RiderAnimatePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(RiderAnimatePassNoIK)->Unit(benchmark::kMicrosecond);
