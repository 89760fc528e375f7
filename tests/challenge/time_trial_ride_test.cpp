// Whole time-trial runs on the real levels, headless, from the demo scripts: checkpoint
// and finish log lines, records kept across runs, a run that skips a checkpoint, the clock
// across restarts, the ghost of the best run and the stunts measured from the physics.
#include "app/game_setup.h"
#include "bike/bikeTelemetry.h"
#include "bike/pro_bike5.h"
#include "challenge/GhostFile.h"
#include "challenge/TimeTrial.h"
#include "challenge/TrialRecord.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/settings.h"
#include "platform/services/user_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string demoScript(const std::string& level) {
    std::ifstream in(fs::path(VELOCORE_TEST_CONTENT) / "input" / ("time_trial_" + level + ".txt"));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same script with every event `seconds` later.
std::string delayed(const std::string& script, double seconds) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t space = line.find(' ');
        char time[32];
        std::snprintf(time, sizeof time, "%.3f", std::stod(line.substr(0, space)) + seconds);
        out += time + line.substr(space) + "\n";
    }
    return out;
}

class BikePath : public EngineModule {
public:
    explicit BikePath(std::vector<Vector3>& out) : out(out) {}
    void afterFixedStep(Engine&, Scene& scene) override {
        BikeTelemetry t;
        if (readBikeTelemetry(scene, t)) out.push_back(t.position);
    }
    std::vector<Vector3>& out;
};

struct RunLog {
    std::vector<std::string> log;
    std::vector<Vector3> bikeAfterStep; // the bike after each fixed step, from the level's start
    std::string lineWith(const std::string& fragment) const {
        for (const std::string& l : log) {
            if (l.find(fragment) != std::string::npos) return l;
        }
        return "";
    }
    int count(const std::string& fragment) const {
        int n = 0;
        for (const std::string& l : log) n += l.find(fragment) != std::string::npos;
        return n;
    }
};

// The number after `before` in a log line.
double numberAfter(const std::string& line, const std::string& before) {
    const std::size_t at = line.find(before);
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + before.size()));
}

class TimeTrialRide : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder = fs::temp_directory_path() / ("velocore_trial_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
        UserFolder::setData(folder);
        Settings::openIn(folder);
        Settings::SetString("Bike", "SportBike");
    }
    void TearDown() override {
        Settings::useMemory();
        UserFolder::setData({});
        fs::remove_all(folder);
    }

    // `eachFrame(engine, frame)` runs after every frame (frame counts from 1).
    RunLog ride(const std::string& level, const std::string& script, double seconds,
             const std::function<void(Engine&, int)>& eachFrame = {}) {
        RunLog run;
        pro_bike5::isReverseOn = false;
        LogCapture capture;
        {
            Engine engine;
            engine.addModule(std::make_unique<BikePath>(run.bikeAfterStep));
            app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, level)));
            engine.scenes().LoadScene(level);
            const int frames = static_cast<int>(seconds * 60.0 + 0.5);
            for (int f = 1; f <= frames; ++f) {
                engine.runFrame(1.0f / 60.0f);
                if (eachFrame) eachFrame(engine, f);
            }
        }
        for (const LogLine& l : capture.lines()) run.log.push_back(l.text);
        return run;
    }

    static TimeTrial& trialOf(Engine& engine) { return *engine.activeScene()->FindObjectOfType<TimeTrial>(); }

    fs::path folder;
};

TEST_F(TimeTrialRide, TheCircuitDemoLogsEachCheckpointAndTheFinishAndKeepsTheBest) {
    const std::string script = demoScript("kestra_JS");
    const RunLog first = ride("kestra_JS", script, 20);
    for (int cp = 1; cp <= 3; ++cp) {
        const std::string line = first.lineWith("checkpoint " + std::to_string(cp) + " of 3 at ");
        ASSERT_FALSE(line.empty()) << "checkpoint " << cp;
        EXPECT_GT(numberAfter(line, " at "), 0.0);
    }
    const std::string finish = first.lineWith("finish in ");
    ASSERT_FALSE(finish.empty());
    const double best = numberAfter(finish, "finish in ");
    EXPECT_GT(best, 10.0);
    EXPECT_NE(finish.find("gold, new best"), std::string::npos) << finish; // gold is set from this very script
    const TrialRecord record = TrialRecord::load("kestra_JS", "SportBike");
    ASSERT_TRUE(record.bestTime);
    EXPECT_NEAR(*record.bestTime, best, 0.005);
    ASSERT_EQ(record.bestSplits.size(), 3u);

    // Two seconds late off the line: every split and the finish two seconds slower.
    const RunLog slower = ride("kestra_JS", delayed(script, 2.0), 22);
    EXPECT_NE(slower.lineWith("checkpoint 1 of 3").find("+2.00 s against the best"), std::string::npos)
        << slower.lineWith("checkpoint 1 of 3");
    const std::string slowFinish = slower.lineWith("finish in ");
    EXPECT_NEAR(numberAfter(slowFinish, "finish in "), best + 2.0, 0.005) << slowFinish;
    EXPECT_NE(slowFinish.find("best " + std::string(finish.substr(finish.find("in ") + 3, 5))), std::string::npos)
        << slowFinish;
    EXPECT_NEAR(*TrialRecord::load("kestra_JS", "SportBike").bestTime, best, 0.005);
}

TEST_F(TimeTrialRide, ARunThatSkipsACheckpointRecordsNothing) {
    const RunLog run = ride("kestra_JS", demoScript("kestra_JS"), 20, [](Engine& engine, int frame) {
        // The bike rides on where the second gate stood: as if it had gone round it.
        if (frame == 1) engine.activeScene()->Find("Checkpoint2")->SetActive(false);
    });
    EXPECT_FALSE(run.lineWith("checkpoint 2 missed").empty());
    EXPECT_FALSE(run.lineWith("finish without checkpoint 2: no time").empty());
    EXPECT_EQ(run.count("finish in "), 0);
    EXPECT_FALSE(Settings::HasKey(TrialRecord::key("kestra_JS", "SportBike")));
    EXPECT_FALSE(fs::exists(GhostFile::pathFor(folder, "kestra_JS", "SportBike")));
}

TEST_F(TimeTrialRide, ARestartInPlaceKeepsTheClockAFullRestartStartsANewRun) {
    // Throttle; the restart key at 4 s (back on the wheels where it stands), the full restart
    // (with Right Shift) held from 7 s to 7.5 s, then off again from the start.
    const std::string script = "1 key down UpArrow\n4 key down R\n4.2 key up R\n6.9 key up UpArrow\n"
                               "7 key down RightShift\n7 key down R\n7.5 key up R\n7.5 key up RightShift\n"
                               "8 key down UpArrow\n";
    long long stepsAt6 = -1, stepsAt7_5 = -1, stepsAt10 = -1, stepsSinceRelease = -1;
    long long fixedAtRelease = 0;
    ride("kestra_JS", script, 10, [&](Engine& engine, int frame) {
        const long long fixed = engine.time().fixedStepCount;
        if (frame == 6 * 60) stepsAt6 = trialOf(engine).runSteps();
        if (frame == 450) {
            stepsAt7_5 = trialOf(engine).runSteps();
            fixedAtRelease = fixed;
        }
        if (frame == 600) {
            stepsAt10 = trialOf(engine).runSteps();
            stepsSinceRelease = fixed - fixedAtRelease;
            EXPECT_TRUE(trialOf(engine).running());
        }
    });
    EXPECT_EQ(stepsAt6, 6 * 50); // the restart in place took nothing off the clock
    EXPECT_LE(stepsAt7_5, 1);    // held down, the full restart keeps the new run at its start
    EXPECT_NEAR(static_cast<double>(stepsAt10), static_cast<double>(stepsSinceRelease), 1.0);
}

TEST_F(TimeTrialRide, TheNextRunRacesTheGhostOfTheBest) {
    const std::string script = demoScript("kestra_JS");
    const RunLog first = ride("kestra_JS", script, 20);
    ASSERT_FALSE(first.lineWith("new best").empty());
    ASSERT_TRUE(fs::exists(GhostFile::pathFor(folder, "kestra_JS", "SportBike")));

    int checked = 0;
    ride("kestra_JS", delayed(script, 2.0), 16, [&](Engine& engine, int frame) {
        GameObject* ghost = engine.activeScene()->Find("Ghost");
        ASSERT_TRUE(ghost);
        if (frame == 1) {
            // Only looks: no body, no collider anywhere in the copy.
            std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
                EXPECT_FALSE(o.GetComponent<Collider>()) << o.name();
                EXPECT_FALSE(o.GetComponent<Rigidbody>()) << o.name();
                EXPECT_FALSE(o.GetComponent<pro_bike5>()) << o.name();
                for (Transform* c : o.transform().children()) visit(c->gameObject());
            };
            visit(*ghost);
        }
        if (frame % 60 != 0) return;
        // Whole seconds: the first run's bike after that many fixed steps from the start.
        const std::size_t steps = static_cast<std::size_t>(frame / 60 * 50);
        ASSERT_LE(steps, first.bikeAfterStep.size());
        const Vector3 then = first.bikeAfterStep[steps - 1];
        EXPECT_LT(glm::distance(ghost->transform().position(), then), 0.5f) << "at " << frame / 60 << " s";
        ++checked;
    });
    EXPECT_EQ(checked, 16);
}

// Only a new best keeps its ghost: a slower run stops holding poses a second past the best,
// and a faster one still keeps its whole run.
TEST_F(TimeTrialRide, ARunHoldsItsPosesOnlyWhileItCanStillBeatTheBest) {
    const std::string script = demoScript("kestra_JS");
    ASSERT_FALSE(ride("kestra_JS", delayed(script, 2.0), 22).lineWith("new best").empty());
    const double slowBest = TrialRecord::load("kestra_JS", "SportBike").bestTime.value_or(0.0);
    ASSERT_GT(slowBest, 18.0);

    ASSERT_FALSE(ride("kestra_JS", script, 20).lineWith("new best").empty());
    const double best = TrialRecord::load("kestra_JS", "SportBike").bestTime.value_or(0.0);
    ASSERT_LT(best, slowBest);
    const std::optional<std::string> bytes = GhostFile::read(GhostFile::pathFor(folder, "kestra_JS", "SportBike"));
    ASSERT_TRUE(bytes);
    std::string error;
    const std::optional<GhostTrack> ghost = GhostFile::decode(*bytes, "kestra_JS", "SportBike", 0.02f, error);
    ASSERT_TRUE(ghost) << error;
    EXPECT_GE(ghost->samples() * 0.02, best - 0.02);

    double held = 0.0;
    const RunLog slow = ride("kestra_JS", delayed(script, 4.0), 24, [&](Engine& engine, int) {
        held = std::max(held, trialOf(engine).recordedSeconds());
    });
    ASSERT_FALSE(slow.lineWith("finish in").empty());
    EXPECT_LE(held, best + 1.0 + 0.02);
    EXPECT_GE(held, best);
}

TEST_F(TimeTrialRide, ABadGhostFileIsOneLineAndNoGhost) {
    const fs::path file = GhostFile::pathFor(folder, "kestra_JS", "SportBike");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "VCGHOST\n" << std::string(64, '\x01');
    bool sawGhost = false;
    const RunLog run = ride("kestra_JS", "", 1, [&](Engine& engine, int) { sawGhost |= engine.activeScene()->Find("Ghost") != nullptr; });
    EXPECT_FALSE(sawGhost);
    EXPECT_EQ(run.count("ghost: "), 1);
    EXPECT_FALSE(run.lineWith("riding without a ghost").empty());
}

TEST_F(TimeTrialRide, StuntsComeFromTheRidesOwnWheels) {
    // The circuit demo: full throttle off the line lifts the front for about a second; the
    // bump and the table-top throw the bike into the air at full speed.
    std::vector<bool> frontInAir;
    std::vector<float> speeds;
    StuntBests stunts;
    ride("kestra_JS", demoScript("kestra_JS"), 17, [&](Engine& engine, int) {
        stunts = trialOf(engine).stunts().bests();
    });
    EXPECT_GT(stunts.wheelieSeconds, 0.8);
    EXPECT_LT(stunts.wheelieSeconds, 2.0);
    EXPECT_GT(stunts.wheelieMetres, 3.0);
    EXPECT_GT(stunts.airSeconds, 1.0);
    // In the air at top speed: the distance is the time at about 50 m/s.
    EXPECT_NEAR(stunts.airMetres / stunts.airSeconds, 45.0, 10.0);
    EXPECT_GT(stunts.topSpeedKmh, 170.0f);
}

struct Level {
    const char* name;
    int checkpoints;
};
void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }
class EveryLevel : public TimeTrialRide, public ::testing::WithParamInterface<Level> {};

TEST_P(EveryLevel, ItsDemoFinishesTheTrialOnTheSportBikeForGold) {
    const RunLog run = ride(GetParam().name, demoScript(GetParam().name), 20);
    EXPECT_EQ(run.count(" of " + std::to_string(GetParam().checkpoints) + " at "), GetParam().checkpoints);
    EXPECT_FALSE(run.lineWith("(gold, new best)").empty()) << run.lineWith("finish");
    EXPECT_EQ(run.count("missed"), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel,
                         ::testing::Values(Level{"kestra_JS", 3}, Level{"kestra_JS_chop", 2}, Level{"kestra_JS_motard", 2},
                                           Level{"kestra_JS_mobile", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
