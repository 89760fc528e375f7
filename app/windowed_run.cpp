// The windowed run; see windowed_run.h.
#include "app/windowed_run.h"

#include <cstdio>
#include <iostream>

#if VELOCORE_WITH_WINDOW

#include "app/audio_recording.h"
#include "app/frame_pacer.h"
#include "app/game_setup.h"
#include "app/input_recorder.h"
#include "app/lifecycle_watch.h"
#include "app/window.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/input/sdl_input.h"
#include "platform/physics/physics.h"
#include "platform/render/loading_frame.h"
#include "platform/render/png_file.h"
#include "platform/render/render_module.h"
#include "platform/services/application.h"
#include "platform/services/quality_settings.h"
#include "platform/services/settings.h"
#include "platform/ui/ui_module.h"

#include <chrono>
#include <stdexcept>

namespace {

// The window's devices and a recorded script at once (`--input` in a window): the
// script applies its events first, then the live devices apply theirs. The script's app
// lines travel as the SDL events a phone's system would send; a context loss is done for
// real by the run after the frame (`contextLossAsked`).
class ScriptAndDevices : public platform::InputBackend {
public:
    ScriptAndDevices(std::unique_ptr<platform::InputBackend> script, std::unique_ptr<platform::InputBackend> devices,
                     bool& contextLossAsked)
        : script_(std::move(script)), devices_(std::move(devices)), contextLossAsked_(contextLossAsked) {}
    void poll(double frameClock, platform::RawInputState& state) override {
        script_->poll(frameClock, state);
        for (const platform::AppEvent event : script_->takeAppEvents()) {
            if (event == platform::AppEvent::ContextLost) contextLossAsked_ = true;
            else app::LifecycleWatch::push(event);
        }
        devices_->poll(frameClock, state);
    }
    std::vector<platform::CallRequest> takeCalls() override { return script_->takeCalls(); }

private:
    std::unique_ptr<platform::InputBackend> script_, devices_;
    bool& contextLossAsked_;
};

// What the three stages of a windowed run share.
struct WindowedRun {
    std::unique_ptr<app::Window> window;
    platform::SdlInput* sdl = nullptr;
    InputRecorder* recorder = nullptr; // with --record
    platform::RenderModule* render = nullptr;
    long long frame = 0;
    platform::TextureImage shot; // the last frame's picture, when a screenshot is asked for
    std::unique_ptr<app::AudioRecording> recording; // --audio-out
    std::unique_ptr<app::LifecycleWatch> lifecycle;
    bool contextLossAsked = false; // by the script, done after the frame
    app::FramePacer pacer;
};

// Opens the window, wires the live devices (and the script) into the game and installs the
// renderer. Prints the one error line and returns false when any of it fails.
bool openWindowedRun(platform::Engine& engine, const RunOptions& options,
                     std::unique_ptr<platform::InputBackend> script, WindowedRun& run) {
    using namespace platform;
    if (!options.quality.empty()) {
        if (auto level = QualitySettings::indexOf(options.quality)) QualitySettings::SetQualityLevel(*level);
    }
    app::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    try {
        run.window = std::make_unique<app::Window>(config);
    } catch (const app::WindowError& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return false;
    }
    // The first picture at once, before the game and its programs are built: the loading
    // frame's screen (the bar comes with the first scene's compiles).
    LoadingFrame::drawScreen();
    run.window->swapBuffers();

    auto devices = std::make_unique<SdlInput>();
    devices->openDevices();
    run.sdl = devices.get();
    std::unique_ptr<InputBackend> backend = std::move(devices);
    if (script) backend = std::make_unique<ScriptAndDevices>(std::move(script), std::move(backend), run.contextLossAsked);
    if (!options.record.empty()) {
        try {
            auto recorder = std::make_unique<InputRecorder>(std::move(backend), options.record, options.recordHeader);
            run.recorder = recorder.get();
            backend = std::move(recorder);
        } catch (const std::exception& e) {
            std::cerr << "velocore: " << e.what() << '\n';
            return false;
        }
    }
    run.lifecycle = std::make_unique<app::LifecycleWatch>();
    // A recording mixes by game time into memory (repeatable); otherwise the sound card plays.
    try {
        app::installGame(engine, std::move(backend),
                         options.audioOut.empty() ? AudioOutput::Device : AudioOutput::Loopback);
        if (!options.audioOut.empty()) run.recording = std::make_unique<app::AudioRecording>(engine, options.audioOut);
    } catch (const std::exception& e) {
        std::cerr << "velocore: cannot record audio: " << e.what() << '\n';
        return false;
    }
    if (auto* ui = engine.module<UiModule>()) ui->setTouchControls(options.touchControls);
    if (auto* in = engine.module<InputModule>()) in->input().setHaptics(static_cast<HapticsBackend*>(run.sdl));
    try {
        run.render = &installRender(engine);
    } catch (const std::exception& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return false;
    }
    // A level's programs compile behind loading frames; the window keeps taking its events.
    run.render->setPresenter([&run] {
        run.window->pumpEvents([&run](const SDL_Event& e) { run.sdl->handleEvent(e); });
        run.window->swapBuffers();
    });

    std::printf("velocore: %dx%d window on the %s video driver, %s, quality %s\n%s", options.width, options.height,
                run.window->videoDriver().c_str(), RenderModule::contextDescription().c_str(),
                QualitySettings::current().name, SdlInput::keyMapText().c_str());
    std::fflush(stdout);
    return true;
}

// Runs frames until the window closes, the game quits or the run's frames or seconds are
// done. Returns false, with the error line printed, when the first scene did not load.
bool loopWindowedRun(platform::Engine& engine, const RunOptions& options, WindowedRun& run) {
    using namespace platform;
    app::Window& window = *run.window;
    SdlInput* sdl = run.sdl;
    RenderModule* render = run.render;
    std::optional<long long> frameLimit = options.frameDt ? options.frameLimit(*options.frameDt) : options.frames;
    if (!frameLimit && !options.seconds && !options.replaySteps.empty()) frameLimit = options.frameLimit(1.0 / 60.0);
    // With no display nobody can close the window: an open-ended run stops after 10 s.
    if (!frameLimit && !options.seconds && window.videoDriver() == "offscreen") {
        frameLimit = 600;
        std::printf("velocore: no display, so the window is offscreen; stopping after %lld frames\n", *frameLimit);
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double elapsed = 0.0;
    long long& frame = run.frame;
    while (!window.closeRequested()) {
        if (frameLimit && frame >= *frameLimit) break;
        if (!frameLimit && options.seconds && elapsed >= *options.seconds) break;
        window.pumpEvents([sdl](const SDL_Event& e) { sdl->handleEvent(e); });
        int width = 0, height = 0, pointsWide = 0, pointsHigh = 0;
        window.drawableSize(width, height);
        window.windowSize(pointsWide, pointsHigh);
        sdl->setSurface(width, height, pointsWide > 0 ? static_cast<float>(width) / static_cast<float>(pointsWide) : 1.0f);
        render->setTargetSize(width, height);
        if (auto* ui = engine.module<UiModule>()) ui->setScreenSize(width, height);
        Application::setFocused(sdl->hasFocus());
        bool backFromBackground = false;
        for (const AppEvent event : run.lifecycle->take()) {
            engine.sendAppEvent(event);
            if (run.recorder) run.recorder->noteAppEvent(event);
            if (event == AppEvent::Foreground) backFromBackground = true;
        }
        // The time away is no frame time: a phone blocks in the background, and the first
        // frame back must not ride it all in one step.
        if (backFromBackground) {
            last = Clock::now();
            run.pacer.reset();
        }

        const auto now = Clock::now();
        const double measured = std::chrono::duration<double>(now - last).count();
        last = now;
        const double dt = options.frameStep(frame, options.frameDt.value_or(frame == 0 ? 1.0 / 60.0 : measured));
        if (backFromBackground) {
            Log::info("window: back from the background; this frame's step " + std::to_string(dt * 1000.0) + " ms");
        }
        engine.runFrame(static_cast<float>(dt));
        // Loading frames shown inside it are no frame time: the game stood still meanwhile.
        last += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(render->takeLoadingSeconds()));
        // F3: the debug view (physics lines and the frame-time graph) on or off, from the next frame on.
        if (Input::GetKeyDown(KeyCode::F3)) {
            Physics::setDebugDraw(!Physics::debugDraw());
            render->setFrameGraph(Physics::debugDraw());
        }
        elapsed += dt;
        ++frame;
        if (frame == 1 && !engine.activeScene()) {
            std::cerr << "velocore: scene '" << options.scene << "' could not be loaded (see the log line above)\n";
            return false;
        }
        const bool lastFrame = (frameLimit && frame >= *frameLimit) ||
                               (!frameLimit && options.seconds && elapsed >= *options.seconds);
        // The screenshot is taken before the swap, while the back buffer still holds the frame.
        if (lastFrame && !options.screenshot.empty()) run.shot = render->readWindow();
        // Nothing is drawn in the background, so there is nothing to show.
        if (!render->suspended()) window.swapBuffers();
        if (run.contextLossAsked) {
            run.contextLossAsked = false;
            try {
                window.recreateContext();
            } catch (const app::WindowError& e) {
                std::cerr << "velocore: " << e.what() << '\n';
                return false;
            }
            app::LifecycleWatch::push(AppEvent::ContextLost);
            Log::info("window: the GL context was made anew");
        }
        // Runs with a fixed frame time (tests, recordings) go as fast as they can.
        if (!options.frameDt) {
            const std::string rate = Settings::GetString("FrameRate");
            run.pacer.setCap(app::FramePacer::capFor(rate, rate == "display" ? window.refreshRate() : 0));
            run.pacer.wait();
        }
        if (Application::quitRequested()) {
            std::printf("velocore: the game quit after %lld frames\n", frame);
            break;
        }
    }
    return true;
}

// Writes what the run was asked to keep (the screenshot, the recorded sound). Returns false,
// with the error line printed, when a file cannot be written.
bool closeWindowedRun(platform::Engine& engine, const RunOptions& options, WindowedRun& run) {
    using namespace platform;
    if (!options.screenshot.empty()) {
        if (run.shot.empty()) run.shot = run.render->readLastFrame(); // closed by the user: the last 3D frame
        if (!PngFile::write(options.screenshot, run.shot)) {
            std::cerr << "velocore: cannot write the screenshot " << options.screenshot << '\n';
            return false;
        }
    }
    if (run.recording && !run.recording->finish()) return false;
    std::printf("velocore: ran %lld frames of '%s' in a window\n", run.frame,
                engine.activeScene() ? engine.activeScene()->name().c_str() : options.scene.c_str());
    return true;
}

} // namespace

int runWindowed(platform::Engine& engine, const RunOptions& options, std::unique_ptr<platform::InputBackend> script) {
    WindowedRun run;
    if (!openWindowedRun(engine, options, std::move(script), run)) return 1;
    if (!loopWindowedRun(engine, options, run)) return 1;
    return closeWindowedRun(engine, options, run) ? 0 : 1;
}

#else

// The same signature lets callers compile and link without a window build.
int runWindowed(platform::Engine&, const RunOptions&, std::unique_ptr<platform::InputBackend>) {
    std::cerr << "velocore: this build has no window (built with VELOCORE_WITH_WINDOW=OFF); use --headless\n";
    return 1;
}

#endif
