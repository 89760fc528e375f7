// Scene loads as the game does them: every scene of the build list loaded whole (files
// read, objects built and woken, the bike spawned) and its first frame run, and the first
// level loaded a hundred times in a row with the resident memory before and after.
#include "app/game_setup.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

using namespace platform;

namespace {

struct Game {
    Game() {
        Settings::useMemory();
        Log::setEcho(false);
        app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse("", "bench")));
    }
    ~Game() { Log::setEcho(true); }
    void load(int index) {
        engine.scenes().LoadScene(index);
        engine.runFrame(1.0f / 60.0f); // the load completes at the start of this frame
    }
    Engine engine;
};

// Resident set size of this process, kilobytes.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_LoadScene(benchmark::State& state) {
    Game game;
    const int index = static_cast<int>(state.range(0));
    const auto& list = game.engine.scenes().buildList();
    if (index >= static_cast<int>(list.size())) {
        state.SkipWithError("no such build index");
        return;
    }
    state.SetLabel(list[static_cast<size_t>(index)]);
    // Alternate with another scene so every iteration is a real replacement.
    const int other = index == 0 ? 1 : 0;
    for (auto _ : state) {
        state.PauseTiming();
        game.load(other);
        state.ResumeTiming();
        game.load(index);
    }
}
BENCHMARK(BM_LoadScene)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_LoadFirstLevelHundredTimes(benchmark::State& state) {
    Game game;
    for (int i = 0; i < 5; ++i) game.load(1); // caches and allocator pools settle first
    for (auto _ : state) {
        const long before = residentKb();
        for (int i = 0; i < 100; ++i) game.load(1);
        const long after = residentKb();
        state.counters["rss_before_kb"] = static_cast<double>(before);
        state.counters["rss_growth_kb"] = static_cast<double>(after - before);
    }
}
BENCHMARK(BM_LoadFirstLevelHundredTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
