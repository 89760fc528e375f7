// The 2D passes at 1280x720 offscreen (Mesa llvmpipe here): the retained UI with the
// riding levels' eight touch controls and the immediate GUI with both gauges, each timed
// as "build the draw list, draw it, wait for the GPU" beside the same frame with an
// empty list, so the difference is what the pass costs; the retained UI's list alone, kept
// and painted afresh; and the routing of one frame of moves of ten fingers held on
// controls, without GL. Measures only.
#include "app/game_setup.h"
#include "feedback/Speedometer.h"
#include "platform/core/core.h"
#include "platform/core/scene_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/texture_library.h"
#include "platform/ui/ui_module.h"
#if VELOCORE_WITH_WINDOW
#include "bench/bench_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_ui_renderer.h"
#endif

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>

using namespace platform;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The touch controls of kestra_JS_mobile (and its hub) as a scene of their own.
std::string touchControlsScene() {
    std::ifstream in(std::string(VELOCORE_CONTENT_DIR) + "/scenes/kestra_JS_mobile.json");
    const nlohmann::json level = nlohmann::json::parse(in);
    nlohmann::json out{{"objects", nlohmann::json::array()}};
    for (const auto& o : level["objects"]) {
        if (o["name"] == "gameScenario" || o["name"] == "MobileControls") out["objects"].push_back(o);
    }
    for (auto& o : out["objects"]) {
        if (o["name"] == "MobileControls") o["components"][0].erase("replaces");
    }
    return out.dump();
}

struct UiGame {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    UiModule* ui = nullptr;
    Speedometer* gauges = nullptr;

    explicit UiGame(bool controls, bool gauge) {
        Settings::useMemory();
        ui = &installUi(*engine, kWidth, kHeight);
        ui->setTouchControls(true);
        if (controls) {
            engine->scenes().setActiveScene(
                SceneLoader::loadText(touchControlsScene(), "kestra_JS_mobile controls", "bench", -1, VELOCORE_CONTENT_DIR));
        } else {
            engine->scenes().createEmptyScene("bench");
        }
        if (gauge) {
            Scene& s = *engine->activeScene();
            s.CreateObject("rigid_bike");
            gauges = &s.CreateObject("dash").AddComponent<Speedometer>();
            gauges->GUIDashboard = TextureLibrary::get("gauge_speed");
            gauges->chronoTex = TextureLibrary::get("gauge_rpm");
            gauges->dashboardArrow = TextureLibrary::get("gauge_needle");
            gauges->speed = 120.0f;
            gauges->RPM = 7000.0f;
        }
        for (int i = 0; i < 3; ++i) engine->runFrame(1.0f / 60.0f); // start, bake the font sizes
    }
    // Frame step 11 alone: the retained UI, then OnGUI.
    void buildList() {
        ui->render(*engine, *engine->activeScene());
        if (gauges) gauges->OnGUI();
    }
};

#if VELOCORE_WITH_WINDOW
using bench::window;

double emptySeconds = 0.0;

// The pixels the list's triangles cover, overlaps counted each time: what the rasteriser shades.
double pixelsCovered(const DrawList& l) {
    double pixels = 0.0;
    for (std::size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const UiVertex &a = l.vertices[l.indices[i]], &b = l.vertices[l.indices[i + 1]], &c = l.vertices[l.indices[i + 2]];
        pixels += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return pixels;
}

double drawFrames(benchmark::State& state, UiGame& g, bool build) {
    window();
    GlRenderer finisher; // only to wait for the GPU
    GlUiRenderer draw;
    const DrawList empty;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (build) g.buildList();
        draw.draw(build ? g.ui->drawList() : empty, kWidth, kHeight);
        finisher.finish();
    }
    const double per = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(draw.lastDrawCalls());
    state.counters["ms_per_pass"] = per * 1000.0;
    if (build && emptySeconds > 0.0) state.counters["ms_over_empty"] = (per - emptySeconds) * 1000.0;
    return per;
}

void EmptyUiPass(benchmark::State& state) {
    UiGame g(false, false);
    emptySeconds = drawFrames(state, g, false);
}

void TouchControlsUiPass(benchmark::State& state) {
    UiGame g(true, false);
    drawFrames(state, g, true);
    state.counters["triangles"] = static_cast<double>(g.ui->drawList().indices.size() / 3);
    state.counters["pixels"] = pixelsCovered(g.ui->drawList());
}

void GaugesGuiPass(benchmark::State& state) {
    UiGame g(false, true);
    drawFrames(state, g, true);
    state.counters["pixels"] = pixelsCovered(g.ui->drawList());
}
#endif

// Frame step 11's retained UI alone, without GL: the touch controls' list when nothing on
// them changed (their kept geometry copied into the frame's list) beside the same with a
// stick's knob moved every frame (the controls' canvas painted afresh each time, as every
// frame was before geometry was kept).
void touchControlsList(benchmark::State& state, bool knobMoving) {
    UiGame g(true, false);
    Scene& scene = *g.engine->activeScene();
    auto* knob = scene.Find("Knob")->GetComponent<RectTransform>();
    const Vector2 rest = knob->anchoredPosition;
    float wiggle = 0.0f;
    for (auto _ : state) {
        if (knobMoving) {
            wiggle = wiggle > 3.0f ? 0.0f : wiggle + 1.0f;
            knob->setAnchoredPosition(rest + Vector2(wiggle, 0.0f));
        }
        g.ui->render(*g.engine, scene);
        benchmark::DoNotOptimize(g.ui->drawList().vertices.data());
    }
    state.counters["repainted"] = g.ui->painter().repainted(CanvasLayer::Hud);
    state.counters["triangles"] = static_cast<double>(g.ui->drawList().indices.size() / 3);
}

void TouchControlsListKept(benchmark::State& state) { touchControlsList(state, false); }
void TouchControlsListKnobMoving(benchmark::State& state) { touchControlsList(state, true); }

// Ten fingers held on controls; one frame moves all of them (ten drag events, each with
// the hit test of what lies under it now).
void TenPointerRouting(benchmark::State& state) {
    UiGame g(true, false);
    Scene& scene = *g.engine->activeScene();
    PointerRouter& router = g.ui->router();
    const Vector2 at[10] = {{102, 82},   {780, 108}, {1202, 298}, {1100, 300}, {1210, 424},
                            {1214, 654}, {1118, 654}, {60, 40},   {820, 60},   {1180, 280}};
    for (int i = 0; i < 10; ++i) router.route(scene, {PointerEvent::Phase::Down, i, at[i], true}, nullptr);
    float wiggle = 0.0f;
    for (auto _ : state) {
        wiggle = wiggle > 3.0f ? 0.0f : wiggle + 1.0f;
        for (int i = 0; i < 10; ++i) {
            router.route(scene, {PointerEvent::Phase::Move, i, at[i] + Vector2(wiggle, -wiggle), true}, nullptr);
        }
    }
    state.counters["pointers_held"] = static_cast<double>(router.activePointers());
}

} // namespace

#if VELOCORE_WITH_WINDOW
BENCHMARK(EmptyUiPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(TouchControlsUiPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(GaugesGuiPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
#endif
BENCHMARK(TouchControlsListKept)->Unit(benchmark::kMicrosecond);
BENCHMARK(TouchControlsListKnobMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(TenPointerRouting)->Unit(benchmark::kMicrosecond);
