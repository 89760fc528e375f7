// Start-up and memory of the game, each measured in a fresh child process so that
// nothing the game keeps in memory carries over from one run to the next:
// - time from nothing to the first frame of the first level ("kestra_JS") drawn in a
//   1280x720 window: window, engine, renderer, scene load, first frame, presented.
//   "cold" starts with an empty cache folder (XDG_CACHE_HOME), "warm" with the one
//   the previous run filled, as a player's second start;
// - peak resident memory after 120 frames of each scene of the build list (content/build.json),
//   in a window and headless: PeakMemoryWindowed/kestra_JS and so on.
// The parent process never touches SDL or GL. Measures only.
#include "app/game_setup.h"
#include "platform/core/content_reader.h"
#include "platform/core/core.h"
#include "platform/core/json_text.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"
#if VELOCORE_WITH_WINDOW
#include "app/window.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_module.h"
#endif

#include <benchmark/benchmark.h>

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
    double firstFrameSeconds = 0.0;
    long peakKilobytes = 0;
    bool ok = false;
};

// What one start of the game does, up to `frames` frames of `scene`; returns the time to the first.
double runGame(bool windowed, int frames, const std::string& scene) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Settings::useMemory();
#if VELOCORE_WITH_WINDOW
    std::unique_ptr<app::Window> window;
    if (windowed) {
        app::WindowConfig config;
        config.width = kWidth;
        config.height = kHeight;
        config.vsync = false;
        window = std::make_unique<app::Window>(config);
    }
#endif
    auto engine = std::make_unique<Engine>();
    app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "no input")));
#if VELOCORE_WITH_WINDOW
    RenderModule* render = nullptr;
    if (windowed) {
        render = &installRender(*engine);
        render->setTargetSize(kWidth, kHeight);
    }
#endif
    engine->scenes().LoadScene(scene);
    double first = 0.0;
    for (int i = 0; i < frames; ++i) {
        engine->runFrame(1.0f / 60.0f);
#if VELOCORE_WITH_WINDOW
        if (render) {
            render->renderer().finish();
            window->swapBuffers();
        }
#endif
        if (i == 0) first = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return first;
}

ChildResult inChild(bool windowed, int frames, const std::string& scene, const std::string& cacheDir) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1);
        ChildResult r;
        try {
            r.firstFrameSeconds = runGame(windowed, frames, scene);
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

void measure(benchmark::State& state, bool windowed, bool warm, int frames, const std::string& scene) {
    std::string cache = freshCacheDir();
    if (warm) inChild(windowed, 1, scene, cache); // fills the cache, not timed
    long peak = 0;
    for (auto _ : state) {
        if (!warm) {
            std::filesystem::remove_all(cache);
            cache = freshCacheDir();
        }
        const ChildResult r = inChild(windowed, frames, scene, cache);
        if (!r.ok) {
            state.SkipWithError("the child run failed");
            break;
        }
        state.SetIterationTime(r.firstFrameSeconds);
        peak = std::max(peak, r.peakKilobytes);
    }
    std::filesystem::remove_all(cache);
    state.counters["peak_MB"] = double(peak) / 1024.0;
}

constexpr const char* kFirstLevel = "kestra_JS";

#if VELOCORE_WITH_WINDOW
void FirstFrameWindowedCold(benchmark::State& state) { measure(state, true, false, 1, kFirstLevel); }
void FirstFrameWindowedWarm(benchmark::State& state) { measure(state, true, true, 1, kFirstLevel); }
BENCHMARK(FirstFrameWindowedCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(FirstFrameWindowedWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
#endif

// The scene names of the build list, read in the parent with a plain file read.
std::vector<std::string> buildList() {
    const auto file = ContentReader::defaultRoot() / "build.json";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    for (const auto& name : parseJsonText(text, file.string()).at("scenes")) {
        names.push_back(name.get<std::string>());
    }
    return names;
}

// One peak-memory row per scene and mode, registered before the library reads the filter.
[[maybe_unused]] const bool registered = [] {
    for (const std::string& scene : buildList()) {
#if VELOCORE_WITH_WINDOW
        benchmark::RegisterBenchmark(("PeakMemoryWindowed/" + scene).c_str(),
                                     [scene](benchmark::State& s) { measure(s, true, true, 120, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
#endif
        benchmark::RegisterBenchmark(("PeakMemoryHeadless/" + scene).c_str(),
                                     [scene](benchmark::State& s) { measure(s, false, true, 120, scene); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    }
    return true;
}();

} // namespace

