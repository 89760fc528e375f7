// Start-up and memory of the game, each measured in a fresh child process so that
// nothing the game keeps in memory carries over from one run to the next:
// - time from nothing to the first picture presented in a 1280x720 window (a loading frame,
//   shown as soon as the window is open), and to the first frame of the first level
//   ("kestra_JS"): window, engine, renderer, scene load, the level's programs compiled
//   behind loading frames, the frame itself, presented. "cold" starts with an empty cache
//   folder (XDG_CACHE_HOME), "warm" with the one the previous run filled, as a player's
//   second start;
// - peak resident memory after 120 frames of each scene of the build list (content/build.json),
//   in a window and headless: PeakMemoryWindowed/kestra_JS and so on;
// - the frames of a 20 s ride of the first level in the window (content/input/ride_20s.txt
//   in 1/15 s frames), started cold: the longest frame after the first beside the median
//   one, so that a frame held up by a program the driver compiles mid-ride stands out; and
//   the same for the level's time trial ridden beside the ghost of a run recorded just before
//   (content/input/time_trial_kestra_JS.txt).
// The parent process never touches SDL or GL. Measures only.
#include "app/game_setup.h"
#include "platform/core/content_reader.h"
#include "platform/core/core.h"
#include "platform/core/json_text.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"
#include "platform/services/user_folder.h"
#if VELOCORE_WITH_WINDOW
#include "app/window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/loading_frame.h"
#include "platform/render/render_module.h"

#include <GLES3/gl3.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct ChildResult {
    double firstPresentedSeconds = 0.0; // the first picture on screen, whatever it shows
    double firstFrameSeconds = 0.0;     // the level's first frame presented
    long peakKilobytes = 0;
    double longestLaterFrameSeconds = 0.0, medianLaterFrameSeconds = 0.0; // the frames after the first
    bool ok = false;
};

constexpr const char* kFirstLevel = "kestra_JS";

struct Run {
    bool windowed = true;
    int frames = 1;
    std::string scene = kFirstLevel;
    const char* input = nullptr; // an input script under the content folder
    float frameSeconds = 1.0f / 60.0f;
    std::string dataDir = {}; // the player's folder (settings, records, ghosts); empty: settings in memory
};

// What one start of the game does, up to `run.frames` frames.
void runGame(const Run& run, ChildResult& result) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const bool windowed = run.windowed;
    if (run.dataDir.empty()) {
        Settings::useMemory();
    } else {
        UserFolder::setData(run.dataDir);
        Settings::openIn(UserFolder::data());
    }
#if VELOCORE_WITH_WINDOW
    std::unique_ptr<app::Window> window;
    if (windowed) {
        app::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        window = std::make_unique<app::Window>(config);
        // As the windowed run does: the loading frame's screen at once.
        LoadingFrame::drawScreen();
        glFinish();
        window->swapBuffers();
        result.firstPresentedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
#endif
    auto engine = std::make_unique<Engine>();
    auto input = run.input ? ScriptedInput::load(ContentReader::defaultRoot() / run.input)
                           : ScriptedInput::parse("", "no input");
    app::installGame(*engine, std::make_unique<ScriptedInput>(std::move(input)));
#if VELOCORE_WITH_WINDOW
    RenderModule* render = nullptr;
    if (windowed) {
        render = &installRender(*engine);
        render->setTargetSize(kWidth, kHeight);
        render->setPresenter([render, &window] {
            render->renderer().finish();
            window->swapBuffers();
        });
    }
#endif
    engine->scenes().LoadScene(run.scene);
    std::vector<double> later;
    auto frameStart = start;
    for (int i = 0; i < run.frames; ++i) {
        engine->runFrame(run.frameSeconds);
#if VELOCORE_WITH_WINDOW
        if (render) {
            render->renderer().finish();
            window->swapBuffers();
        }
#endif
        const auto now = Clock::now();
        if (i == 0) result.firstFrameSeconds = std::chrono::duration<double>(now - start).count();
        else later.push_back(std::chrono::duration<double>(now - frameStart).count());
        frameStart = now;
    }
    if (!later.empty()) {
        result.longestLaterFrameSeconds = *std::max_element(later.begin(), later.end());
        std::nth_element(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(later.size() / 2), later.end());
        result.medianLaterFrameSeconds = later[later.size() / 2];
    }
}

ChildResult inChild(const Run& run, const std::string& cacheDir) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1);
        ChildResult r;
        try {
            runGame(run, r);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            r.peakKilobytes = usage.ru_maxrss;
            r.ok = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "startup_bench child: %s\n", e.what());
        }
        [[maybe_unused]] const auto n = write(fds[1], &r, sizeof r);
        _exit(r.ok ? 0 : 1);
    }
    close(fds[1]);
    ChildResult r;
    if (read(fds[0], &r, sizeof r) != sizeof r) r.ok = false;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

std::string freshCacheDir() {
    char pattern[] = "/tmp/velocore-bench-cache-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

// Which time a row reports as its own.
enum class Timed { FirstPicture, LevelFrame };

void measure(benchmark::State& state, const Run& run, bool warm, Timed timed = Timed::LevelFrame) {
    std::string cache = freshCacheDir();
    if (warm) {
        Run fill = run; // fills the cache, not timed
        fill.frames = 1;
        fill.input = nullptr;
        inChild(fill, cache);
    }
    long peak = 0;
    double longest = 0.0, median = 0.0;
    for (auto _ : state) {
        if (!warm) {
            std::filesystem::remove_all(cache);
            cache = freshCacheDir();
        }
        const ChildResult r = inChild(run, cache);
        if (!r.ok) {
            state.SkipWithError("the child run failed");
            break;
        }
        state.SetIterationTime(timed == Timed::FirstPicture ? r.firstPresentedSeconds : r.firstFrameSeconds);
        peak = std::max(peak, r.peakKilobytes);
        longest = std::max(longest, r.longestLaterFrameSeconds);
        median = std::max(median, r.medianLaterFrameSeconds);
    }
    std::filesystem::remove_all(cache);
    state.counters["peak_MB"] = double(peak) / 1024.0;
    if (run.frames > 1 && run.input) {
        // The longest frame of all the runs, beside the largest of their median frames.
        state.counters["longest_frame_ms"] = longest * 1000.0;
        state.counters["median_frame_ms"] = median * 1000.0;
    }
}

#if VELOCORE_WITH_WINDOW
void FirstPresentedFrameWindowedCold(benchmark::State& state) { measure(state, Run{true, 1}, false, Timed::FirstPicture); }
void FirstPresentedFrameWindowedWarm(benchmark::State& state) { measure(state, Run{true, 1}, true, Timed::FirstPicture); }
void LevelFirstFrameWindowedCold(benchmark::State& state) { measure(state, Run{true, 1}, false); }
void LevelFirstFrameWindowedWarm(benchmark::State& state) { measure(state, Run{true, 1}, true); }
void RideFramesWindowedCold(benchmark::State& state) {
    measure(state, Run{true, 300, kFirstLevel, "input/ride_20s.txt", 1.0f / 15.0f}, false);
}
// The time trial beside a ghost: a headless run of it first records the ghost (a new best)
// into a player's folder of its own, then each timed run rides it cold in that folder.
void RideFramesWindowedColdWithGhost(benchmark::State& state) {
    char pattern[] = "/tmp/velocore-bench-data-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) {
        state.SkipWithError("no folder for the player's data");
        return;
    }
    Run trial{false, 25 * 60, kFirstLevel, "input/time_trial_kestra_JS.txt", 1.0f / 60.0f, dir};
    const std::string cache = freshCacheDir();
    const bool recorded = inChild(trial, cache).ok;
    std::filesystem::remove_all(cache);
    bool haveGhost = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        haveGhost = haveGhost || entry.path().string().find("ghost") != std::string::npos;
    if (!recorded || !haveGhost) {
        state.SkipWithError("the time trial recorded no ghost");
    } else {
        trial.windowed = true;
        trial.frames = 300;
        trial.frameSeconds = 1.0f / 15.0f;
        measure(state, trial, false);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(FirstPresentedFrameWindowedCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(FirstPresentedFrameWindowedWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(LevelFirstFrameWindowedCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(LevelFirstFrameWindowedWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
// Their time is the first frame's; the counters are the ones to read.
BENCHMARK(RideFramesWindowedCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(RideFramesWindowedColdWithGhost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
#endif

// The scene names of the build list, read in the parent with a plain file read.
std::vector<std::string> buildList() {
    const auto file = ContentReader::defaultRoot() / "build.json";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json list = parseJsonText(text, file.string());
    std::vector<std::string> names;
    for (const auto& name : list.at("scenes")) {
        names.push_back(name.get<std::string>());
    }
    return names;
}

// One peak-memory row per scene and mode, registered before the library reads the filter.
[[maybe_unused]] const bool registered = [] {
    for (const std::string& scene : buildList()) {
#if VELOCORE_WITH_WINDOW
        benchmark::RegisterBenchmark(("PeakMemoryWindowed/" + scene).c_str(),
                                     [scene](benchmark::State& s) { measure(s, Run{true, 120, scene}, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
#endif
        benchmark::RegisterBenchmark(("PeakMemoryHeadless/" + scene).c_str(),
                                     [scene](benchmark::State& s) { measure(s, Run{false, 120, scene}, true); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return true;
}();

} // namespace

