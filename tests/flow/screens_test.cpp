// The pieces the screens are made of: the pause panel's switch, the interact button that is
// the key U, and the black fade that opens onto the start screen.
#include "flow/ChangeBikeLogic.h"
#include "flow/PanelSwitch.h"
#include "flow_fixture.h"

#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/touch_key.h"

using namespace flow_test;

namespace {

// Fade starts inactive and opaque black, with Hidden inactive as well, so switching Fade on is all
// a test has to do to start the half-second fade.
const char* kScreens = R"({"objects": [
    {"name": "Menus", "components": [{"type": "PanelSwitch", "panel": {"ref": "Panel"}, "opener": {"ref": "Opener"}}]},
    {"name": "Opener"}, {"name": "Panel", "active": false},
    {"name": "Interact", "components": [{"type": "TouchKey", "key": "U"}]},
    {"name": "Hidden", "active": false},
    {"name": "Fade", "active": false, "components": [{"type": "Image", "color": [0, 0, 0, 1]},
                                                     {"type": "ImageFade", "duration": 0.5, "reveal": {"ref": "Hidden"}}]}]})";

class ScreensTest : public FlowTest {
protected:
    ScreensTest() : FlowTest({{"screens", kScreens}}) { load(0); }
};

} // namespace

TEST_F(ScreensTest, ThePanelSwitchShowsThePanelAndHidesItsOpenerAndBack) {
    engine.callOperation("Menus", "PanelSwitch", "Open", std::nullopt);
    EXPECT_TRUE(at("Panel").activeSelf());
    EXPECT_FALSE(at("Opener").activeSelf());
    engine.callOperation("Menus", "PanelSwitch", "Close", std::nullopt);
    EXPECT_FALSE(at("Panel").activeSelf());
    EXPECT_TRUE(at("Opener").activeSelf());
}

TEST_F(ScreensTest, TheInteractButtonIsTheKeyUPressedAndReleasedAndHidingItLetsGo) {
    TouchKey& key = *at("Interact").GetComponent<TouchKey>();
    // Press and Release are read back after a frame has run. GetKeyDown then holds for the first
    // frame alone, GetKey for as long as the key is down, and GetKeyUp after the release.
    key.Press();
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::U));
    frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::U));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::U));
    key.Release();
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::U)) << "a release the zone reads";

    key.Press();
    frame();
    // Release is not called here: switching the object off has to let go of the key by itself.
    at("Interact").SetActive(false); // the player rode out of the zone holding it
    frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::U)) << "the key does not stick";
}

TEST_F(ScreensTest, TheBlackFadeRevealsWhatIsBehindClearsAndHidesItself) {
    at("Fade").SetActive(true);
    // No frame has run since SetActive, so the reveal belongs to the activation itself, not to the
    // end of the fade.
    EXPECT_TRUE(at("Hidden").activeSelf());
    frames(15); // 0.25 s: half way
    // One frame changes the alpha by about 0.033, so the tolerance covers a count that is off by
    // one frame.
    EXPECT_NEAR(at("Fade").GetComponent<Image>()->color.a, 0.5f, 0.05f);
    // 35 frames in all are 0.58 s, past the 0.5 s duration.
    frames(20);
    EXPECT_FALSE(at("Fade").activeSelf());
    EXPECT_EQ(at("Fade").GetComponent<Image>()->color.a, 1.0f) << "ready to fade again";
}
