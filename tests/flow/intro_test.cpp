// The intro timer: "Time ended" and the switch of the fade and the page come after the
// clip's length in game time, never while time stands still or without a clip. (Clips of
// no length are refused when read, so there is no zero wait to test.)
#include "flow_fixture.h"

#include "platform/anim/animation_library.h"

using namespace flow_test;

namespace {

std::string intro(const char* clip) {
    return std::string(R"({"objects": [
        {"name": "Page"}, {"name": "Fade", "active": false},
        {"name": "Intro", "components": [{"type": "IntroductionTime", "clip": )") + clip +
           R"(, "blackFade": {"ref": "Fade"}, "fakePage": {"ref": "Page"}}]}]})";
}

class IntroTest : public FlowTest {
protected:
    IntroTest()
        : FlowTest({{"two_and_a_half", intro(R"("intro_long")")}, {"no_clip", intro("null")}},
                   {{"clips/intro_long.json", R"({"length": 2.5, "loop": false, "tracks": {}})"}}) {
        AnimationLibrary::forget();
    }
    ~IntroTest() override { AnimationLibrary::forget(); }

    bool ended() { return log.contains("Time ended"); }
    bool switched() { return at("Fade").activeSelf() && !at("Page").activeSelf(); }
};

} // namespace

TEST_F(IntroTest, TheClipsLengthInGameTimeThenTheLineAndTheSwitch) {
    load(0);
    frames(148); // 2.48 s
    EXPECT_FALSE(ended());
    EXPECT_TRUE(at("Page").activeSelf());
    frames(2);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(switched());
}

TEST_F(IntroTest, StoppedTimeHoldsTheIntroAndNoClipKeepsThePage) {
    load(0);
    Time::setTimeScale(0.0f);
    frames(600);
    EXPECT_FALSE(ended());
    Time::setTimeScale(1.0f);
    frames(160);
    EXPECT_TRUE(switched());

    log.clear();
    load(1);
    frames(600);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(at("Page").activeSelf());
    EXPECT_FALSE(at("Fade").activeSelf());
}
