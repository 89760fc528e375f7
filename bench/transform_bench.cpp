// World matrices of a hierarchy as the renderer reads them each frame: 1000 objects
// as one flat list and as ten chains 100 deep (the deepest a scene file may nest).
// With the matrices kept between frames the two cost about the same; the ratio of
// the deep to the flat case is the figure to watch.
#include "platform/core/core.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// `chains` chains of `depth` objects each; the leaves are what a renderer would draw.
std::vector<Transform*> build(Scene& scene, int chains, int depth) {
    std::vector<Transform*> all;
    for (int c = 0; c < chains; ++c) {
        Transform* parent = nullptr;
        for (int d = 0; d < depth; ++d) {
            GameObject& o = scene.CreateObject("n", parent);
            o.transform().setLocalPosition(Vector3(0.01f, 0.02f, 0.03f));
            o.transform().setLocalEulerAngles(Vector3(1.0f, 2.0f, 3.0f));
            parent = &o.transform();
            all.push_back(parent);
        }
    }
    return all;
}

void WorldMatrices(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("bench");
    const int depth = static_cast<int>(state.range(0));
    const std::vector<Transform*> all = build(scene, 1000 / depth, depth);
    // One root moves each frame, as a ridden bike does; everything is drawn.
    Transform* mover = all.front();
    float x = 0.0f;
    for (auto _ : state) {
        mover->setLocalPosition(Vector3(x += 0.001f, 0.0f, 0.0f));
        Matrix4 sum(0.0f);
        for (Transform* t : all) sum += t->localToWorldMatrix();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(all.size()));
}

} // namespace

BENCHMARK(WorldMatrices)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
