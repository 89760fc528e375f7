// Ride feedback costs, measured side by side in one run:
// - SkidMarkFrame/N: whole frames of the first level at 1280x720, medium quality, with N
//   live skid marks strewn along the ground in front of the camera. After the table the
//   program prints 3000 marks against none as the ratio of the two sizes' medians.
// - SkidMarkPass/N: the marks' pass of those frames alone, the GPU waited for on both sides.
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
#include "platform/render/png_file.h"
#include "platform/render/scene_collector.h"
#include "platform/render/render_module.h"
#include "platform/services/quality_settings.h"
#endif

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

#if VELOCORE_WITH_WINDOW
constexpr int kWidth = bench::windowWidth, kHeight = bench::windowHeight;
// Frames timed in each repetition: a software-GL frame swings by several per cent from one
// frame to the next, so a repetition needs a couple of seconds of them to settle.
constexpr int kFrames = 40;

using bench::window;

// The first level at medium quality, settled, with `marks` long-lived skid marks in twenty
// wavy trails ahead of the bike (0.3 m apart along each), settled again. Null, with the
// benchmark skipped, if the level has no mark template or bike.
std::unique_ptr<Engine> levelWithMarks(benchmark::State& state, int marks, RenderModule*& render,
                                       std::vector<GameObject*>* made = nullptr) {
    Settings::useMemory();
    QualitySettings::SetQualityLevel(1);
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
    window();
    render = &installRender(*engine);
    render->setTargetSize(kWidth, kHeight);
    QualitySettings::SetQualityLevel(1);
    engine->scenes().LoadScene("kestra_JS");
    for (int i = 0; i < 30; ++i) engine->runFrame(1.0f / 60.0f); // spawn and settle
    Scene& scene = *engine->activeScene();
    GameObject* mark = scene.findTemplate("skid_mark");
    const pro_bike5* bike = scene.FindObjectOfType<pro_bike5>();
    if (!mark || !bike) {
        state.SkipWithError("no skid-mark template or bike in the level");
        return nullptr;
    }
    // Long-lived copies, so they all stay for the whole measurement.
    mark->GetComponent<skidMarksDestroy>()->destoryThisTime = 100000;
    const Vector3 at = bike->transform().position();
    const Vector3 ahead = bike->transform().forward();
    const Vector3 side = glm::normalize(glm::cross(kUp, ahead));
    for (int i = 0; i < marks; ++i) {
        const float along = 2.0f + 0.3f * static_cast<float>(i / 20);
        const float across = -6.0f + 0.6f * static_cast<float>(i % 20) + 0.4f * std::sin(along * 0.3f);
        Vector3 p = at + ahead * along + side * across;
        p.y = at.y - 0.5f;
        GameObject& copy = scene.Instantiate(*mark, p, Rotation::LookRotation(-ahead));
        if (made) made->push_back(&copy);
    }
    for (int i = 0; i < 10; ++i) engine->runFrame(1.0f / 60.0f);
    return engine;
}

void finishLevel(std::unique_ptr<Engine>& engine, RenderModule& render, benchmark::State& state) {
    state.counters["draws"] = static_cast<double>(render.renderer().lastDrawCount());
    engine.reset();
    Settings::useMemory();
}

// The whole frame: the game's update, the 3D and UI passes, waiting for the GPU, presenting.
void SkidMarkFrame(benchmark::State& state) {
    RenderModule* render = nullptr;
    std::unique_ptr<Engine> engine = levelWithMarks(state, static_cast<int>(state.range(0)), render);
    if (!engine) return;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        engine->runFrame(1.0f / 60.0f);
        render->renderer().finish();
        window().swapBuffers();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    // The repetition's middle frame, which a few frames slowed by the rest of the machine
    // do not move (the time column is their mean).
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) state.counters["median_frame_ms"] = frames[frames.size() / 2];
    // To compare two builds' pictures of what was timed: VELOCORE_BENCH_PICTURES=DIR.
    if (const char* dir = std::getenv("VELOCORE_BENCH_PICTURES")) {
        PngFile::write(std::filesystem::path(dir) / ("skid_marks_" + std::to_string(state.range(0)) + ".png"),
                       render->readLastFrame());
    }
    finishLevel(engine, *render, state);
}

// The same frames in pairs within one level, one with the 3000 marks switched off and one
// with them on, which comes first alternating: both frames of a pair meet the same load on
// the rest of the machine, which moves whole repetitions by several per cent. The time is
// the frames with marks; x_no_marks their sum over that of the frames without. (Switching
// the marks touches them just before the frame that draws them, a little warmer in the
// caches than a game's frame finds them: SkidMarkFrame is the plain measure.)
void SkidMarkFramePaired(benchmark::State& state) {
    RenderModule* render = nullptr;
    std::vector<GameObject*> marks;
    std::unique_ptr<Engine> engine = levelWithMarks(state, 3000, render, &marks);
    if (!engine) return;
    using Clock = std::chrono::steady_clock;
    auto frame = [&](bool withMarks) {
        for (GameObject* m : marks) m->SetActive(withMarks);
        const Clock::time_point begin = Clock::now();
        engine->runFrame(1.0f / 60.0f);
        render->renderer().finish();
        window().swapBuffers();
        return std::chrono::duration<double>(Clock::now() - begin).count();
    };
    double withMarks = 0.0, without = 0.0;
    bool marksFirst = false;
    for (auto _ : state) {
        double on = 0.0, off = 0.0;
        if (marksFirst) {
            on = frame(true);
            off = frame(false);
        } else {
            off = frame(false);
            on = frame(true);
        }
        marksFirst = !marksFirst;
        withMarks += on;
        without += off;
        state.SetIterationTime(on);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["none_frame_ms"] = 1000.0 * without / n;
    state.counters["x_no_marks"] = withMarks / without;
    finishLevel(engine, *render, state);
}

// What the renderer's collector spends a frame walking the level for what to draw (no GL):
// with the marks, each of their objects visited and its instance written.
void SkidMarkCollect(benchmark::State& state) {
    RenderModule* render = nullptr;
    std::unique_ptr<Engine> engine = levelWithMarks(state, static_cast<int>(state.range(0)), render);
    if (!engine) return;
    const Scene& scene = *engine->activeScene();
    std::size_t decals = 0;
    for (auto _ : state) {
        FrameScene frame = SceneCollector::collect(scene);
        decals = frame.decals.size();
        benchmark::DoNotOptimize(frame);
    }
    state.counters["decals"] = static_cast<double>(decals);
    finishLevel(engine, *render, state);
}

// The marks' pass of the same frames alone: the renderer waits for the GPU on both sides
// of it (which the game does not), and only the time between counts.
void SkidMarkPass(benchmark::State& state) {
    RenderModule* render = nullptr;
    std::unique_ptr<Engine> engine = levelWithMarks(state, static_cast<int>(state.range(0)), render);
    if (!engine) return;
    render->renderer().timeMarkPass(true);
    for (auto _ : state) {
        engine->runFrame(1.0f / 60.0f);
        render->renderer().finish();
        window().swapBuffers();
        state.SetIterationTime(render->renderer().lastMarkPassSeconds());
    }
    render->renderer().timeMarkPass(false);
    finishLevel(engine, *render, state);
}

// The console table, then each marked benchmark's median over its repetitions against the
// same benchmark without marks: "3000 marks / none". Medians, because a repetition now and
// then lands on a busy stretch of the machine; the repetitions of the two sizes are
// interleaved (by default here) so that both meet the same stretches. For the whole frame
// both the repetitions' mean frames (the time column) and their middle frames.
class MarksRatioReporter : public benchmark::ConsoleReporter {
public:
    MarksRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_name.function_name.rfind("SkidMark", 0) != 0) continue;
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            const auto middle = run.counters.find("median_frame_ms");
            const auto paired = run.counters.find("x_no_marks");
            if (paired != run.counters.end()) {
                if (run.run_type == Run::RT_Iteration) pairedRatios_.push_back(paired->second);
                else if (run.aggregate_name == "median") pairedMedian_ = {paired->second, static_cast<std::size_t>(run.repetitions)};
                continue;
            }
            if (run.run_type == Run::RT_Iteration) {
                repetitions_[key].push_back(run.GetAdjustedRealTime());
                if (middle != run.counters.end()) repetitions_[key + " middle"].push_back(middle->second);
            } else if (run.aggregate_name == "median") {
                const auto n = static_cast<std::size_t>(run.repetitions);
                medians_[key] = {run.GetAdjustedRealTime(), n};
                if (middle != run.counters.end()) medians_[key + " middle"] = {middle->second, n};
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const struct {
            std::string benchmark, measure, label;
            bool ratio;
        } lines[] = {{"SkidMarkFrame", "", "SkidMarkFrame (mean frames)", true},
                     {"SkidMarkFrame", " middle", "SkidMarkFrame (middle frames)", true},
                     {"SkidMarkPass", "", "SkidMarkPass", false}};
        for (const auto& line : lines) {
            const Median none = median(line.benchmark + "/0" + line.measure);
            const Median marked = median(line.benchmark + "/3000" + line.measure);
            if (none.repetitions == 0 || marked.repetitions == 0) continue;
            std::printf("%s: 3000 marks %.3f ms, none %.3f ms, +%.3f ms", line.label.c_str(), marked.ms, none.ms,
                        marked.ms - none.ms);
            if (line.ratio) std::printf(": %.4fx", marked.ms / none.ms);
            std::printf(" (medians of %zu and %zu repetitions)\n", marked.repetitions, none.repetitions);
        }
        Median paired = pairedMedian_;
        if (paired.repetitions == 0 && !pairedRatios_.empty()) paired = medianOf(pairedRatios_);
        if (paired.repetitions > 0) {
            std::printf("SkidMarkFramePaired: 3000 marks / none %.4fx (median of %zu repetitions)\n", paired.ms,
                        paired.repetitions);
        }
        std::fflush(stdout);
    }

private:
    struct Median {
        double ms = 0.0;
        std::size_t repetitions = 0;
    };
    // A measure's median (ms) over the repetitions: the library's, or worked out here when
    // it reported no aggregates (a single repetition).
    Median median(const std::string& key) const {
        if (auto it = medians_.find(key); it != medians_.end()) return it->second;
        auto it = repetitions_.find(key);
        if (it == repetitions_.end() || it->second.empty()) return {};
        return medianOf(it->second);
    }
    static Median medianOf(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return {n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]), n};
    }
    std::vector<double> pairedRatios_;
    Median pairedMedian_;
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, Median> medians_;
};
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
BENCHMARK(SkidMarkFrame)->Arg(0)->Arg(3000)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SkidMarkFramePaired)->Iterations(kFrames / 2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(SkidMarkCollect)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkidMarkPass)->Arg(0)->Arg(3000)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
BENCHMARK(BikeSoundGameThread)->Unit(benchmark::kMicrosecond);

// Nine repetitions, interleaved, unless the command line says otherwise (its flags come
// after these and win).
int main(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    std::string interleave = "--benchmark_enable_random_interleaving=true", repetitions = "--benchmark_repetitions=9";
    args.push_back(interleave.data());
    args.push_back(repetitions.data());
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
        const std::string a = argv[i];
        if (a.rfind("--benchmark_format=", 0) == 0 && a != "--benchmark_format=console") console = false;
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
#if VELOCORE_WITH_WINDOW
    if (console) {
        MarksRatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        return 0;
    }
#endif
    (void)console;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
