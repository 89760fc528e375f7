// The window's input back end through the input facade: a game controller drives the
// game's keys and axes (sticks only out of their dead zone, keyboard still working),
// and losing focus lets go of everything.
// Built only with the window (the SDL back end need SDL and GL ES).
#if VELOCORE_WITH_WINDOW

#include "platform/input/input.h"
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

class ControllerThroughInput : public ::testing::Test {
protected:
    ControllerThroughInput() {
        auto backend = std::make_unique<SdlInput>();
        sdl = backend.get();
        input.setBackend(std::move(backend));
        pad.connected = true;
    }
    void frame() {
        sdl->setControllerState(pad);
        clock += 1.0 / 60.0;
        input.beginFrame(clock, 1.0f / 60.0f);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        sdl->handleEvent(e);
    }

    Input input;
    SdlInput* sdl = nullptr;
    ControllerState pad;
    double clock = 0.0;
};

} // namespace

TEST_F(ControllerThroughInput, ButtonsHoldTheGameKeys) {
    pad.press(ControllerButton::A);
    pad.press(ControllerButton::B);
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::Alpha2)) << "A: full throttle";
    EXPECT_TRUE(input.getKeyDown(KeyCode::Alpha2));
    EXPECT_TRUE(input.getKey(KeyCode::X)) << "B: rear brake";
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::Alpha2));
    EXPECT_FALSE(input.getKeyDown(KeyCode::Alpha2)) << "held, not pressed again";
    pad.press(ControllerButton::A, false);
    frame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::Alpha2));
    EXPECT_TRUE(input.getKey(KeyCode::X));
}

TEST_F(ControllerThroughInput, SticksAndTriggersDriveTheAxesOnlyOutOfTheDeadZone) {
    struct Case {
        float stickX, stickY, leftTrigger, rightTrigger;
        float vertical, horizontal;
    };
    const Case cases[] = {
        {0.6f, 0.6f, 0, 0, 0.5f, 0.5f},     // stick travel rescaled: the dead zone edge reads 0
        {-1, -1, 0, 0, -1, -1},             // full travel reads full
        {0.1f, 0.15f, 0, 0, 0, 0},          // inside the dead zone: the keys' value (none held)
        {0, 0, 0, 1, 1, 0},                 // right trigger forward while the stick rests
        {0, 0, 0.6f, 0, -0.5f, 0},          // left trigger back
        {0, 0.6f, 1, 0, -0.5f, 0},          // throttle (stick) and brake (trigger) together: their difference
    };
    for (const Case& c : cases) {
        pad.leftX = c.stickX;
        pad.leftY = c.stickY;
        pad.leftTrigger = c.leftTrigger;
        pad.rightTrigger = c.rightTrigger;
        frame();
        EXPECT_NEAR(input.getAxis("Vertical"), c.vertical, 1e-5f) << c.stickX << "," << c.stickY;
        EXPECT_NEAR(input.getAxis("Horizontal"), c.horizontal, 1e-5f) << c.stickX << "," << c.stickY;
    }
}

TEST_F(ControllerThroughInput, TheKeyboardStillDrivesTheAxisWhileTheStickRests) {
    pad.leftY = 0.9f;
    frame();
    EXPECT_GT(input.getAxis("Vertical"), 0.8f);
    pad.leftY = 0.0f;
    key(SDL_SCANCODE_DOWN, true);
    frame();
    frame();
    // Back on the keys: the value ramps toward -1 at 3 per second instead of jumping there.
    EXPECT_LT(input.getAxis("Vertical"), 0.0f);
    EXPECT_GT(input.getAxis("Vertical"), -0.2f);
    EXPECT_TRUE(input.getKey(KeyCode::DownArrow));
}

TEST_F(ControllerThroughInput, LosingFocusReleasesKeysButtonsAndSticks) {
    pad.press(ControllerButton::A);
    pad.leftX = 1.0f;
    key(SDL_SCANCODE_UP, true);
    key(SDL_SCANCODE_2, true);
    frame();
    ASSERT_TRUE(input.getKey(KeyCode::UpArrow));
    ASSERT_TRUE(input.getKey(KeyCode::Alpha2));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl->handleEvent(e);
    frame(); // the controller still reports A and the stick, but the game is not listening
    EXPECT_TRUE(input.getKeyUp(KeyCode::UpArrow));
    EXPECT_FALSE(input.getKey(KeyCode::Alpha2));
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    sdl->handleEvent(e);
    frame();
    EXPECT_TRUE(input.getKey(KeyCode::Alpha2)) << "what is still held counts again";
    EXPECT_FALSE(input.getKey(KeyCode::UpArrow)) << "the released key stays up until pressed again";
}

TEST_F(ControllerThroughInput, AKeyTappedBetweenTwoFramesIsSeenForOneFrame) {
    key(SDL_SCANCODE_C, true);
    key(SDL_SCANCODE_C, false);
    frame();
    EXPECT_TRUE(input.getKeyDown(KeyCode::C)) << "reverse is a one-frame press; a quick tap must not vanish";
    frame();
    EXPECT_TRUE(input.getKeyUp(KeyCode::C));
}

#endif // VELOCORE_WITH_WINDOW
