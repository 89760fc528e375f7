// Cost of one 20 ms physics step (four 5 ms sub-steps) with a 200 kg two-wheeled
// body on a height field: alone, with an 11-body jointed ragdoll beside it (while it
// falls and once it lies still), and with 3,000 static boxes scattered around it. The
// bike alone runs first; the others report their cost as a multiple of it
// (x_bike_alone, against the median of its repetitions so far). Measures only.
#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace {

struct World {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
};

World makeWorld(bool ragdoll, int staticBoxes, int settleSteps = 600) {
    World w;
    w.engine = std::make_unique<Engine>();
    installPhysics(*w.engine);
    w.scene = &w.engine->scenes().createEmptyScene("bench");
    Scene& s = *w.scene;

    // 400 m square of gentle hills, 129 samples a side.
    GameObject& t = s.CreateObject("Terrain");
    t.transform().setPosition(Vector3(-200.0f, 0.0f, -200.0f));
    auto& field = t.AddComponent<TerrainCollider>();
    field.size = Vector3(400.0f, 4.0f, 400.0f);
    field.resolution = 129;
    for (int z = 0; z < 129; ++z)
        for (int x = 0; x < 129; ++x)
            field.heights.push_back(0.5f + 0.25f * std::sin(x * 0.2f) * std::cos(z * 0.15f));
    const float groundY = field.sampleHeight(200.0f, 200.0f);

    GameObject& bike = s.CreateObject("Bike");
    bike.transform().setPosition(Vector3(0.0f, groundY + 0.5f, 0.0f));
    bike.AddComponent<BoxCollider>().size = Vector3(0.3f, 0.3f, 1.2f);
    auto& rb = bike.AddComponent<Rigidbody>();
    rb.mass = 200.0f;
    rb.setCenterOfMass(Vector3(0.0f, -0.6f, 0.0f));
    for (float z : {0.7f, -0.7f}) {
        GameObject& wheel = s.CreateObject(z > 0 ? "Front" : "Rear", &bike.transform());
        wheel.transform().setLocalPosition(Vector3(0.0f, 0.0f, z));
        wheel.AddComponent<WheelCollider>().radius = 0.3f;
    }

    // The level's physics is built before the ragdoll appears, as in a ride (a query builds
    // it), so the falling ragdoll's first step builds the ragdoll alone, not the height field.
    RaycastHit hit;
    Physics::Raycast(Vector3(0.0f, 10.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 20.0f, hit);

    if (ragdoll) {
        // Pelvis, spine, head, two arms of two links, two legs of two links: 11 bodies.
        struct Part {
            Vector3 at;
            int parent;
        };
        const Part parts[] = {{{3, 1.0f, 0}, -1},  {{3, 1.5f, 0}, 0},   {{3, 2.0f, 0}, 1},   {{2.6f, 1.6f, 0}, 1},
                              {{2.2f, 1.6f, 0}, 3}, {{3.4f, 1.6f, 0}, 1}, {{3.8f, 1.6f, 0}, 5}, {{2.8f, 0.6f, 0}, 0},
                              {{2.8f, 0.2f, 0}, 7}, {{3.2f, 0.6f, 0}, 0}, {{3.2f, 0.2f, 0}, 9}};
        Rigidbody* bodies[11];
        for (int i = 0; i < 11; ++i) {
            GameObject& o = s.CreateObject("Limb");
            o.transform().setPosition(parts[i].at + Vector3(0.0f, groundY + 0.3f, 0.0f));
            auto& c = o.AddComponent<CapsuleCollider>();
            c.radius = 0.08f;
            c.height = 0.35f;
            bodies[i] = &o.AddComponent<Rigidbody>();
            bodies[i]->mass = 5.0f;
            if (parts[i].parent >= 0) {
                auto& j = o.AddComponent<CharacterJoint>();
                j.connectedBody = bodies[parts[i].parent];
                j.anchor = (parts[parts[i].parent].at - parts[i].at) * 0.5f;
            }
        }
    }

    // Boxes scattered over the field, resting on it, none within 10 m of where the bike
    // starts: it rolls a few metres down the slope as it settles, and the row is the price
    // of scenery around it, not of leaning on a box (the bike alone touches nothing).
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    constexpr float kClearing = 10.0f; // m
    for (int placed = 0; placed < staticBoxes;) {
        const float x = next() * 380.0f + 10.0f, z = next() * 380.0f + 10.0f;
        if (std::hypot(x - 200.0f, z - 200.0f) < kClearing) continue;
        ++placed;
        GameObject& o = s.CreateObject("Box");
        o.transform().setPosition(Vector3(x - 200.0f, field.sampleHeight(x, z) + 0.5f, z - 200.0f));
        o.transform().setRotation(Rotation::Euler(0.0f, next() * 360.0f, 0.0f));
        o.AddComponent<BoxCollider>().size = Vector3(1.0f + next(), 1.0f, 1.0f + next());
    }
    // Settle first (the ragdoll takes a few seconds to collapse, and up to about nine to fall
    // asleep), so the measured steps are the steady state.
    for (int i = 0; i < settleSteps; ++i) w.engine->runFrame(0.02f);
    return w;
}

using Clock = std::chrono::steady_clock;
// The bike alone's time per step in each of its repetitions so far (it runs first); the
// others' ratios divide by their median, as the aggregates report them.
std::vector<double> bikeAloneRuns;

double bikeAloneSeconds() {
    if (bikeAloneRuns.empty()) return 0.0;
    std::vector<double> sorted = bikeAloneRuns;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void report(benchmark::State& state, double perStep) {
    state.counters["steps_per_second"] = 1.0 / perStep;
    if (const double alone = bikeAloneSeconds(); alone > 0.0) state.counters["x_bike_alone"] = perStep / alone;
}

double runSteps(benchmark::State& state, bool ragdoll, int boxes) {
    World w = makeWorld(ragdoll, boxes);
    // The physics module's fixed step alone, without the rest of the frame.
    EngineModule& physics = *w.engine->modules().front();
    const auto start = Clock::now();
    for (auto _ : state) physics.fixedStep(*w.engine, *w.scene, 0.02f);
    const double perStep = seconds(start) / double(state.iterations());
    if (ragdoll || boxes > 0) report(state, perStep);
    return perStep;
}

void BM_BikeOnHeightField(benchmark::State& state) { bikeAloneRuns.push_back(runSteps(state, false, 0)); }
void BM_BikeAndRagdoll(benchmark::State& state) { runSteps(state, true, 0); }
void BM_BikeAnd3000StaticBoxes(benchmark::State& state) { runSteps(state, false, 3000); }

// The first second after the ragdoll is let go: it drops 0.3 m, folds up and hits the
// ground. Each iteration builds a fresh world (not timed) and times those 50 steps.
void BM_BikeAndFallingRagdoll(benchmark::State& state) {
    constexpr int kSteps = 50;
    double total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        World w = makeWorld(true, 0, 0);
        EngineModule& physics = *w.engine->modules().front();
        const auto start = Clock::now();
        for (int i = 0; i < kSteps; ++i) physics.fixedStep(*w.engine, *w.scene, 0.02f);
        const double elapsed = seconds(start);
        total += elapsed;
        state.SetIterationTime(elapsed / kSteps);
        state.ResumeTiming();
    }
    report(state, total / kSteps / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_BikeOnHeightField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BikeAndFallingRagdoll)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(40);
BENCHMARK(BM_BikeAndRagdoll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BikeAnd3000StaticBoxes)->Unit(benchmark::kMicrosecond);
