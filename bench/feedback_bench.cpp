// Ride feedback costs, measured side by side in one run:
// - SkidMarkFrame/N: whole frames of the first level at 1280x720, medium quality, with N
//   live skid marks strewn along the ground in front of the camera; x_no_marks is the
//   frame time over the same frame without marks (the goal: 3000 marks at most 1.1x).
// - BikeSoundGameThread: what the game thread spends a frame on the bike's three audio
//   sources: bike_sound's update plus the audio module handing their values to OpenAL
//   (OpenAL Soft's own null device, so its mixer runs on its own thread as on a phone).
// Measures only.
#include "app/game_setup.h"
#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "feedback/bike_sound.h"
#include "feedback/skidMarksDestroy.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/settings.h"
#if VELOCORE_WITH_WINDOW
#include "bench/bench_window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"
#include "platform/services/quality_settings.h"
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

#if VELOCORE_WITH_WINDOW
constexpr int kWidth = bench::windowWidth, kHeight = bench::windowHeight;
double noMarksSeconds = 0.0;

using bench::window;

void SkidMarkFrame(benchmark::State& state) {
    const int marks = static_cast<int>(state.range(0));
    Settings::useMemory();
    QualitySettings::SetQualityLevel(1);
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    window();
    RenderModule& render = installRender(*engine);
    render.setTargetSize(kWidth, kHeight);
    QualitySettings::SetQualityLevel(1);
    engine->scenes().LoadScene("kestra_JS");
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0f / 60.0f); // spawn and settle
    Scene& scene = *engine->activeScene();
    GameObject* mark = scene.findTemplate("skid_mark");
    const pro_bike5* bike = scene.FindObjectOfType<pro_bike5>();
    if (!mark || !bike) {
        state.SkipWithError("no skid-mark template or bike in the level");
        return;
    }
    // Long-lived copies, so they all stay for the whole measurement.
    mark->GetComponent<skidMarksDestroy>()->destoryThisTime = 100000;
    const Vector3 at = bike->transform().position();
    const Vector3 ahead = bike->transform().forward();
    const Vector3 side = glm::normalize(glm::cross(kUp, ahead));
    for (int i = 0; i < marks; ++i) {
        // Twenty wavy skid trails ahead of the bike, 0.3 m apart along each.
        const float along = 2.0f + 0.3f * static_cast<float>(i / 20);
        const float across = -6.0f + 0.6f * static_cast<float>(i % 20) + 0.4f * std::sin(along * 0.3f);
        Vector3 p = at + ahead * along + side * across;
        p.y = at.y - 0.5f;
        scene.Instantiate(*mark, p, Rotation::LookRotation(-ahead));
    }
    for (int i = 0; i < 10; ++i) engine->runFrame(1.0f / 60.0f);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        engine->runFrame(1.0f / 60.0f);
        render.renderer().finish();
        window().swapBuffers();
    }
    const double perFrame =
        std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    if (marks == 0) noMarksSeconds = perFrame;
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    state.counters["draws"] = static_cast<double>(render.renderer().lastDrawCount());
    if (noMarksSeconds > 0.0) state.counters["x_no_marks"] = perFrame / noMarksSeconds;
    engine.reset();
    Settings::useMemory();
}
#endif

void BikeSoundGameThread(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Engine engine;
    AudioModule& audio = installAudio(engine, AudioOutput::Device);
    Scene& scene = engine.scenes().createEmptyScene("level");
    scene.CreateObject("gameScenario").AddComponent<controlHub>();
    GameObject& root = scene.CreateObject("rigid_bike(Clone)");
    root.SetActive(false);
    auto& main = root.AddComponent<AudioSource>();
    main.loop = true;
    main.playOnAwake = false;
    auto& bike = root.AddComponent<pro_bike5>();
    bike.setEnabled(false);
    bike.MaxEngineRPM = 9500.0f;
    bike.frontBrakePower = 270.0f;
    bike.coll_frontWheel = &scene.CreateObject("coll_front_wheel", &root.transform()).AddComponent<WheelCollider>();
    bike.coll_rearWheel = &scene.CreateObject("coll_rear_wheel", &root.transform()).AddComponent<WheelCollider>();
    auto& sound = root.AddComponent<bike_sound>();
    auto clip = [](const char* name) { return AssetRegistry::instance().get<AudioClip>(name); };
    sound.engineStartSound = clip("clip/engine_start");
    sound.gearingSound = clip("clip/gear_click");
    sound.IdleRPM = clip("clip/engine_idle");
    sound.highRPM = clip("clip/engine_high");
    sound.skid = clip("clip/skid");
    root.SetActive(true);
    for (int i = 0; i < 90; ++i) engine.runFrame(1.0f / 60.0f); // past the start: both layers play
    float rpm = 0.0f;
    for (auto _ : state) {
        rpm = rpm > 9000.0f ? 1000.0f : rpm + 37.0f; // a new engine speed every frame
        pro_bike5::EngineRPM = rpm;
        sound.Update();
        audio.afterGUI(engine, scene);
    }
    pro_bike5::EngineRPM = 0.0f;
    state.counters["voices"] = static_cast<double>(audio.voiceCount());
    state.SetLabel(audio.backend().name());
}

} // namespace

#if VELOCORE_WITH_WINDOW
BENCHMARK(SkidMarkFrame)->Arg(0)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BikeSoundGameThread)->Unit(benchmark::kMicrosecond);
