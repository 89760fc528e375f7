// The app's life, headless, through input-script lines as a phone's system would send
// them: the background pauses the ride with its panel, stops the sound device (the
// recording holds silence for the time away) and writes out the settings; the foreground
// brings the sound back and leaves the ride paused; the system ending the app saves and quits.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/input/scripted_input.h"
#include "platform/services/application.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(to - from, 1)));
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velocore-lifecycle-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Application::clearQuit();
        Application::setFocused(true);
        Application::setInBackground(false);
        pro_bike5::isReverseOn = false;
    }
    void TearDown() override {
        engine.reset();
        Settings::useMemory();
        Application::clearQuit();
        Application::setInBackground(false);
        fs::remove_all(dir_);
    }
    void start(const std::string& script) {
        engine = std::make_unique<Engine>();
        app::installGame(*engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, "life.txt")),
                         AudioOutput::Loopback);
        engine->scenes().LoadScene("kestra_JS");
    }
    // Frames of 1/60 s until the frame clock has reached `seconds` (script lines at that time included).
    void runTo(double seconds) {
        while (engine->time().realtime < seconds) engine->runFrame(1.0f / 60.0f);
    }
    bool panelShown() {
        GameObject* canvas = engine->activeScene()->Find("PauseCanvas");
        Transform* panel = canvas ? canvas->transform().Find("PausePanel") : nullptr;
        return panel && panel->gameObject().activeSelf();
    }
    AudioModule& audio() { return *engine->module<AudioModule>(); }
    LoopbackAudioBackend& loopback() { return dynamic_cast<LoopbackAudioBackend&>(audio().backend()); }
    std::size_t recorded() { return loopback().samples().size(); }

    fs::path dir_;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(LifecycleTest, BackgroundPausesQuietsAndSavesForegroundBringsTheSoundBack) {
    // A write that failed: the settings file's place is taken by a folder for now.
    Settings::openIn(dir_);
    fs::create_directory(dir_ / "settings.json");
    Settings::SetString("Bike", "ChopBike");
    fs::remove(dir_ / "settings.json");

    start("0 key down UpArrow\n2 app background\n4 app foreground\n5 call Menus PauseM.UnPause\n");
    runTo(1.9);
    const std::size_t beforeAway = recorded();
    EXPECT_GT(rms(loopback().samples(), beforeAway / 2, beforeAway), 1e-3) << "the engine is heard while riding";
    EXPECT_GT(engine->time().timeScale, 0.0f);

    runTo(2.05);
    EXPECT_TRUE(Application::inBackground());
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(engine->time().timeScale, 0.0f) << "the ride pauses as on focus loss";
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(audio().backend().devicePaused());
    std::ifstream saved(dir_ / "settings.json");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("ChopBike"), std::string::npos) << "the settings were written on the way out";

    const std::size_t awayStart = recorded();
    runTo(3.95);
    const std::size_t awayEnd = recorded();
    // Stereo at 48 kHz from 2.05 s to 3.95 s of the frame clock.
    EXPECT_GT(awayEnd - awayStart, static_cast<std::size_t>(1.8 * 48000 * 2)) << "the time away is in the recording";
    EXPECT_EQ(rms(loopback().samples(), awayStart, awayEnd), 0.0) << "and it is silent";

    runTo(4.5);
    EXPECT_FALSE(Application::inBackground());
    EXPECT_FALSE(audio().backend().devicePaused());
    EXPECT_EQ(engine->time().timeScale, 0.0f) << "back on the screen, the ride waits for the player";
    EXPECT_TRUE(panelShown());

    const std::size_t resumed = recorded();
    runTo(6.0);
    EXPECT_GT(engine->time().timeScale, 0.0f);
    EXPECT_GT(rms(loopback().samples(), resumed + (recorded() - resumed) / 2, recorded()), 1e-3)
        << "the engine is heard again once the ride goes on";
}

TEST_F(LifecycleTest, TheSystemEndingTheAppSavesAndQuits) {
    Settings::openIn(dir_);
    fs::create_directory(dir_ / "settings.json");
    Settings::SetString("Bike", "Motocross");
    fs::remove(dir_ / "settings.json");
    start("");
    runTo(0.5);
    EXPECT_FALSE(Application::quitRequested());
    engine->sendAppEvent(AppEvent::Terminating);
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_TRUE(fs::is_regular_file(dir_ / "settings.json"));
}
