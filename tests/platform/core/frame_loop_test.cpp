// The frame: fixed steps per frame, time scale, routines and delayed calls.
#include "test_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Waits twice, writing down the game time at each resumption.
class Waiter : public Behaviour {
    VELOCORE_COMPONENT(Waiter)
public:
    std::vector<float> resumedAt;
    int pings = 0;

    // The first time is noted before any wait, so resumedAt holds one entry once the routine has
    // started and gains one per resumption, up to three.
    Routine waitTwice(float seconds) {
        resumedAt.push_back(Time::time());
        co_await WaitForSeconds(seconds);
        resumedAt.push_back(Time::time());
        co_await WaitForSeconds(seconds);
        resumedAt.push_back(Time::time());
    }
    void Ping() { ++pings; }
};

// The registration gives Ping the name under which Invoke and IsInvoking refer to it below.
VELOCORE_REGISTER(Waiter)
void Waiter::reflect(TypeBuilder<Waiter>& t) { t.operation("Ping", &Waiter::Ping); }

struct StepCase {
    float frameDt;
    float timeScale;
    int frames;
    long long expectedSteps;
};

class FixedStepsTest : public ::testing::TestWithParam<StepCase> {};

} // namespace

TEST_P(FixedStepsTest, AccumulatorRunsWholeStepsOfScaledCappedTime) {
    const StepCase c = GetParam();
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("steps");
    Recorder& rec = scene.CreateObject("r").AddComponent<Recorder>();
    Time::setTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) engine.runFrame(c.frameDt);
    EXPECT_EQ(rec.fixedSteps, c.expectedSteps);
    EXPECT_EQ(engine.time().fixedStepCount, c.expectedSteps);
    // This holds for the paused case too: at time scale zero Update still runs each frame while
    // FixedUpdate does not.
    EXPECT_EQ(rec.updates, c.frames) << "one Update per frame whatever the steps";
}

// What is left after whole steps stays in the accumulator: 0.05 s gives 2 steps and keeps 0.01 s,
// so the next frame gives 3. The 1 s hitch yields 16 steps from 16.67, and its rest is not run
// within that frame.
INSTANTIATE_TEST_SUITE_P(
    FrameTimesAndScales, FixedStepsTest,
    ::testing::Values(StepCase{1.0f / 60.0f, 1.0f, 600, 500},  // 10 s of frames: 500 steps of 0.02 s
                      StepCase{0.02f, 1.0f, 10, 10},           // one step a frame
                      StepCase{0.05f, 1.0f, 4, 10},            // 2.5 steps a frame carry over
                      StepCase{1.0f / 60.0f, 0.5f, 120, 50},   // half speed
                      StepCase{1.0f / 60.0f, 0.0f, 120, 0},    // paused: none at all
                      StepCase{1.0f, 1.0f, 1, 16},             // a 1 s hitch counts as 1/3 s
                      StepCase{0.1f, 4.0f, 3, 50}));           // 0.4 s scaled is capped at 1/3 s

TEST(FrameLoopTest, RoutinesAndDelayedCallsStandStillAtTimeScaleZero) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("routines");
    Waiter& w = scene.CreateObject("w").AddComponent<Waiter>();
    engine.runFrame(0.1f);
    w.StartCoroutine(w.waitTwice(0.5f));
    w.Invoke("Ping", 0.5f);
    ASSERT_EQ(w.resumedAt.size(), 1u) << "a routine runs up to its first wait at once";

    Time::setTimeScale(0.0f);
    // This is 10 s of frame time, twenty times the wait, so a timer that counted unscaled time
    // would have fired.
    for (int i = 0; i < 100; ++i) engine.runFrame(0.1f);
    EXPECT_EQ(w.resumedAt.size(), 1u);
    EXPECT_EQ(w.pings, 0);
    EXPECT_TRUE(w.IsInvoking("Ping"));

    Time::setTimeScale(1.0f);
    for (int i = 0; i < 4; ++i) engine.runFrame(0.1f);
    EXPECT_EQ(w.resumedAt.size(), 1u) << "0.4 s of game time is not yet 0.5 s";
    EXPECT_EQ(w.pings, 0);
    // The fifth frame brings game time to 0.5 s past the start; the frames at scale zero added
    // nothing.
    engine.runFrame(0.1f);
    // An ASSERT, because the next line reads the second entry.
    ASSERT_EQ(w.resumedAt.size(), 2u);
    // The tolerance allows for the rounding of a float time summed up frame by frame.
    EXPECT_NEAR(w.resumedAt[1] - w.resumedAt[0], 0.5f, 1e-4f);
    EXPECT_EQ(w.pings, 1);
    // A delayed call runs once and is then no longer pending.
    EXPECT_FALSE(w.IsInvoking("Ping"));
}

TEST(FrameLoopTest, RoutineAndDelayedCallStopWithTheirOwner) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("owner");
    GameObject& o = scene.CreateObject("w");
    Waiter& w = o.AddComponent<Waiter>();
    // The Ref turns false when its component is gone, whereas w dangles from then on and must not
    // be used after the destruction.
    Ref<Waiter> ref(&w);
    w.StartCoroutine(w.waitTwice(0.1f));
    w.Invoke("Ping", 0.1f);
    scene.Destroy(o);
    LogCapture log;
    // 20 frames of 0.05 s are 1 s, ten times the wait, so the routine and the call would both have
    // come due.
    for (int i = 0; i < 20; ++i) engine.runFrame(0.05f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "nothing resumed on a destroyed owner";
}

TEST(FrameLoopTest, ZeroSecondWaitResumesNextFrame) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("zero");
    Waiter& w = scene.CreateObject("w").AddComponent<Waiter>();
    engine.runFrame(0.02f);
    // Each wait of zero seconds still ends the routine's turn for that frame, so the entries grow
    // by one per frame instead of all three arriving at once.
    w.StartCoroutine(w.waitTwice(0.0f));
    EXPECT_EQ(w.resumedAt.size(), 1u);
    engine.runFrame(0.02f);
    EXPECT_EQ(w.resumedAt.size(), 2u);
    engine.runFrame(0.02f);
    EXPECT_EQ(w.resumedAt.size(), 3u);
}

// Modules are found by type, the first one that is (or derives from) it; an answer kept from
// before a module was added does not hide the new one.
TEST(FrameLoopTest, ModulesAreFoundByTypeAlsoWhenAddedAfterALookUp) {
    struct Base : EngineModule {};
    struct Derived : Base {};
    struct Other : EngineModule {};
    Engine engine;
    // This look-up comes before any module exists, so an engine that remembers its answers now
    // holds "none" for Base and has to drop that when one is added.
    EXPECT_EQ(engine.module<Base>(), nullptr);
    auto derived = std::make_unique<Derived>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty; the engine owns
    // the module from then on.
    Derived* d = derived.get();
    engine.addModule(std::move(derived));
    EXPECT_EQ(engine.module<Base>(), d);
    EXPECT_EQ(engine.module<Derived>(), d);
    // Sharing the EngineModule base is not enough to match. This also repeats the look-up before
    // the add, now with a module already present.
    EXPECT_EQ(engine.module<Other>(), nullptr);
    auto other = std::make_unique<Other>();
    Other* o = other.get();
    engine.addModule(std::move(other));
    EXPECT_EQ(engine.module<Other>(), o);
    EXPECT_EQ(engine.module<Base>(), d);
}
