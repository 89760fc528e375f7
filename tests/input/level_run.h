// A riding level run headless as the game runs it (installGame, the real scene files), driven
// by an input script, with the vibration requests kept. For the tests of the controls a phone
// player uses: tilt, vibration, bindings, the settings page and the layout editor.
#pragma once

#include "app/game_setup.h"
#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/core/core.h"
#include "platform/input/haptics.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/ui_module.h"

#include <memory>
#include <string>

namespace level_run {

using namespace platform;

class LevelRun {
public:
    LevelRun(const std::string& scene, const std::string& script, int width = 1280, int height = 720) {
        Log::setEcho(false);
        pro_bike5::isReverseOn = false;
        app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, "test script")));
        engine.module<InputModule>()->input().setHaptics(&haptics);
        engine.module<UiModule>()->setScreenSize(width, height);
        engine.scenes().LoadScene(scene);
        frame();
    }
    ~LevelRun() { Log::setEcho(true); }

    void frame() { engine.runFrame(1.0f / 60.0f); }
    // Frames until the frame clock has reached `seconds`.
    void runUntil(double seconds) {
        while (engine.time().realtime + 1e-9 < seconds) frame();
    }
    Scene& scene() { return *engine.activeScene(); }
    controlHub& hub() { return *scene().Find("gameScenario")->GetComponent<controlHub>(); }
    pro_bike5& bike() { return *scene().FindObjectOfType<pro_bike5>(); }
    template <typename T> T& component(const char* object) { return *scene().Find(object)->GetComponent<T>(); }

    Engine engine;
    RecordingHaptics haptics;
};

} // namespace level_run
