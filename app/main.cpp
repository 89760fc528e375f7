// velocore: the game. In a window by default; with --headless the very same game
// runs without window, audio device or GL, for tests and benchmarks.
#include "app/audio_recording.h"
#include "app/input_recorder.h"
#include "app/recording_header.h"
#include "app/run_options.h"
#include "app/telemetry_writer.h"
#include "app/windowed_run.h"
#include "app/game_setup.h"
#include "platform/core/content_error.h"
#include "platform/services/application.h"
#include "platform/services/product_settings.h"
#include "platform/services/settings.h"
#include "platform/services/settings_store.h"
#include "platform/services/user_folder.h"
#include "platform/core/core.h"
#include "platform/core/scene_dump.h"
#include "platform/core/schema.h"
#include "platform/input/display.h"
#include "platform/input/input_module.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/input/scripted_input.h"
#include "platform/math/checked_number.h"
#include "platform/ui/ui_module.h"

#ifdef __ANDROID__
#include <SDL2/SDL.h>
#include <SDL2/SDL_main.h> // main becomes the SDL_main that SDL's activity calls
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <type_traits>
#include <utility>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* usage =
    "usage: velocore [--headless] [--scene NAME|INDEX] [--frames N | --seconds S] [--frame-dt DT]\n"
    "                [--input SCRIPT] [--telemetry FILE.csv] [--dump FILE.json] [--screenshot FILE.png]\n"
    "                [--settings-dir DIR]\n"
    "                [--quality low|medium|high] [--log FILE] [--width W --height H]\n"
    "                [--bike Motocross|SportBike|ChopBike] [--ads local|none|scripted]\n"
    "                [--frame-rate 30|60|display] [--dpi DPI]\n"
    "                [--touch-controls show|hide] [--audio-out FILE.wav] [--record FILE]\n"
    "       velocore --schema\n";

// A command line that cannot be run; main prints it as one line.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Option numbers go through the one checked reader: decimal, finite, the whole value.
template <typename T> T number(std::string_view flag, const std::string& text) {
    if constexpr (std::is_integral_v<T>) {
        const std::optional<long long> value = platform::parseWholeNumber(text);
        if (!value || !std::in_range<T>(*value))
            throw UsageError(std::string(flag) + " expects a whole number, got '" + text + "'");
        return static_cast<T>(*value);
    } else {
        const std::optional<double> value = platform::parseDecimal(text);
        if (!value) throw UsageError(std::string(flag) + " expects a number, got '" + text + "'");
        return static_cast<T>(*value);
    }
}

// The match is exact and case-sensitive: "low" passes where "Low" does not.
bool oneOf(const std::string& value, std::initializer_list<const char*> choices) {
    for (const char* c : choices) {
        if (value == c) return true;
    }
    return false;
}

// Returns false when --help was asked for.
bool parse(int argc, char** argv, RunOptions& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // An empty value never means "the default": with --settings-dir "" a test run would
        // write the player's own settings.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError(flag + " needs a value");
            if (args[i + 1].empty()) throw UsageError(flag + " needs a value, got an empty one");
            return args[++i];
        };
        if (flag == "--help" || flag == "-h") return false;
        if (flag == "--headless") o.headless = true;
        else if (flag == "--schema") o.schema = true;
        else if (flag == "--scene") {
            o.scene = value();
            o.sceneGiven = true;
        }
        else if (flag == "--record") o.record = value();
        else if (flag == "--frames") o.frames = number<long long>(flag, value());
        else if (flag == "--seconds") o.seconds = number<double>(flag, value());
        else if (flag == "--frame-dt") o.frameDt = number<double>(flag, value());
        else if (flag == "--input") o.inputScript = value();
        else if (flag == "--telemetry") o.telemetry = value();
        else if (flag == "--dump") o.dump = value();
        else if (flag == "--screenshot") o.screenshot = value();
        else if (flag == "--settings-dir") o.settingsDir = value();
        else if (flag == "--quality") o.quality = value();
        else if (flag == "--log") o.logFile = value();
        else if (flag == "--width") o.width = number<int>(flag, value());
        else if (flag == "--height") o.height = number<int>(flag, value());
        else if (flag == "--bike") o.bike = value();
        else if (flag == "--frame-rate") o.frameRate = value();
        else if (flag == "--dpi") o.dpi = number<double>(flag, value());
        else if (flag == "--audio-out") o.audioOut = value();
        else if (flag == "--ads") o.ads = value();
        else if (flag == "--touch-controls") {
            const std::string& v = value();
            if (v != "show" && v != "hide") throw UsageError("--touch-controls must be show or hide, got '" + v + "'");
            o.touchControls = v == "show";
        }
        else throw UsageError("unknown option '" + flag + "'");
    }
    if (o.schema && args.size() != 1) throw UsageError("--schema takes no other option");
    if (o.frames && o.seconds) throw UsageError("--frames and --seconds cannot both be given");
    if (o.dpi && !(*o.dpi >= 20.0 && *o.dpi <= 2000.0)) throw UsageError("--dpi must be from 20 to 2000");
    if (o.frames && *o.frames < 0) throw UsageError("--frames must not be negative");
    // Checked before any conversion to a frame count: inf or 1e300 seconds would overflow it.
    if (o.seconds && !(*o.seconds >= 0.0 && *o.seconds <= RunOptions::maxSeconds)) {
        throw UsageError("--seconds must be a number from 0 to 1e9");
    }
    // Below a tenth of a millisecond a frame would round to no time at all in the engine's float clock.
    if (o.frameDt && !(*o.frameDt >= RunOptions::minFrameDt && *o.frameDt <= 1.0)) {
        throw UsageError("--frame-dt must be from 0.0001 to 1 seconds");
    }
    // Headless there is no GL to draw with; a silent missing picture is worse than a refusal.
    if (o.headless && !o.screenshot.empty()) throw UsageError("--screenshot needs a window; it cannot be used with --headless");
    if (o.width <= 0 || o.height <= 0) throw UsageError("--width and --height must be positive");
    if (!o.quality.empty() && !oneOf(o.quality, {"low", "medium", "high"})) {
        throw UsageError("--quality must be low, medium or high, got '" + o.quality + "'");
    }
    if (!o.frameRate.empty() && !oneOf(o.frameRate, {"30", "60", "display"})) {
        throw UsageError("--frame-rate must be 30, 60 or display, got '" + o.frameRate + "'");
    }
    if (!o.bike.empty() && !oneOf(o.bike, {"Motocross", "SportBike", "ChopBike"})) {
        throw UsageError("--bike must be Motocross, SportBike or ChopBike, got '" + o.bike + "'");
    }
    if (!o.ads.empty() && !oneOf(o.ads, {"local", "none", "scripted"})) {
        throw UsageError("--ads must be local, none or scripted, got '" + o.ads + "'");
    }
    return true;
}

// The ads SDK with the product's settings and the provider asked for (or the product's).
void setUpAds(platform::Engine& engine, const RunOptions& o) {
    const auto productFile = engine.scenes().contentDir() / "product.json";
    platform::AdsSettings settings;
    // The file may be absent here; the default-constructed settings are then used as they are.
    if (std::filesystem::exists(productFile)) settings = platform::AdsSettings::load(productFile);
    // The provider has to be made first, since the next line moves the settings away.
    platform::AdsSdk::useProvider(settings.makeProvider(o.ads.empty() ? settings.provider : o.ads));
    platform::AdsSdk::setSettings(std::move(settings));
}

int runHeadless(platform::Engine& engine, const RunOptions& o, std::unique_ptr<platform::InputBackend> script,
                int sceneIndex) {
    std::unique_ptr<app::AudioRecording> recording;
    try {
        app::installGame(engine, std::move(script),
                         o.audioOut.empty() ? platform::AudioOutput::Null : platform::AudioOutput::Loopback);
        if (!o.audioOut.empty()) recording = std::make_unique<app::AudioRecording>(engine, o.audioOut);
    } catch (const std::exception& e) {
        std::cerr << "velocore: cannot record audio: " << e.what() << '\n';
        return 1;
    }
    if (auto* ui = engine.module<platform::UiModule>()) {
        ui->setScreenSize(o.width, o.height);
        ui->setTouchControls(o.touchControls);
        // Nothing draws the 2D list headless; a dump may report what it holds.
        ui->setPainting(!o.dump.empty());
    }
    // No motor headless: each vibration the game asks for is kept and written to the log.
    if (auto* in = engine.module<platform::InputModule>())
        in->input().setHaptics(std::make_unique<platform::RecordingHaptics>(true));
    const double dt = o.frameDt.value_or(RunOptions::headlessFrameDt);
    long long frames = o.frameLimit(dt).value_or(600);
    for (long long f = 0; f < frames; ++f) {
        engine.runFrame(static_cast<float>(o.frameStep(f, dt)));
        if (f == 0 && engine.scenes().activeSceneBuildIndex() != sceneIndex) {
            std::cerr << "velocore: scene '" << o.scene << "' could not be loaded (see the log line above)\n";
            return 1;
        }
        if (platform::Application::quitRequested()) {
            frames = f + 1;
            std::printf("velocore: the game quit after %lld frames\n", frames);
            break;
        }
    }
    if (recording && !recording->finish()) return 1;
    const auto& time = engine.time();
    std::printf("velocore: ran %lld frames of '%s' headless: %lld fixed steps, %.2f s of game time\n", frames,
                engine.activeScene() ? engine.activeScene()->name().c_str() : o.scene.c_str(), time.fixedStepCount,
                time.time);
    return 0;
}

// The active scene as it stands after the last frame, with what the immediate GUI drew in it.
int writeDump(const platform::Engine& engine, const std::string& path) {
    if (!engine.activeScene()) {
        std::cerr << "velocore: no scene is loaded, so there is nothing to dump\n";
        return 1;
    }
    try {
        platform::Json dump = platform::SceneDump::build(*engine.activeScene());
        if (const auto* ui = engine.module<platform::UiModule>()) dump.update(ui->dumpJson());
        platform::SceneDump::write(dump, path);
    } catch (const std::exception& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

int run(int argc, char** argv);

} // namespace

// Out of memory anywhere in the run ends with one clear line, not an abort.
int main(int argc, char** argv) {
#if defined(M_MMAP_THRESHOLD)
    // A level's load makes and frees blocks of megabytes (the file's text, its meshes' and
    // fields' arrays). From the heap, what comes next reuses their pages; as mappings of their
    // own (glibc's default from 128 kB) each is returned when freed, and the next block's pages
    // are faulted in anew, some thousand faults a level.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("velocore: out of memory\n", stderr);
        return 1;
    }
}

namespace {

int run(int argc, char** argv) {
    RunOptions options;
    try {
        if (!parse(argc, argv, options)) {
            std::cout << usage;
            return 0;
        }
    } catch (const UsageError& e) {
        std::cerr << "velocore: " << e.what() << " (see --help)\n";
        return 2;
    }
    if (options.schema) {
        std::cout << platform::sceneSchema().dump(1) << '\n';
        return 0;
    }

    if (!options.logFile.empty() && !platform::Log::setFile(options.logFile)) {
        std::cerr << "velocore: cannot write the log file '" << options.logFile << "'\n";
        return 2;
    }
    try {
#ifdef __ANDROID__
        // The app's private storage: kept over updates, gone with an uninstall.
        if (char* pref = SDL_GetPrefPath("velocore", "ride")) {
            platform::UserFolder::setData(std::filesystem::path(pref) / "data");
            platform::UserFolder::setCache(std::filesystem::path(pref) / "cache");
            SDL_free(pref);
        }
#endif
        // --settings-dir moves all of the player's data (settings, records, ghosts) with it.
        if (!options.settingsDir.empty()) platform::UserFolder::setData(options.settingsDir);
        platform::Settings::openIn(platform::UserFolder::data());
    } catch (const std::exception& e) {
        std::cerr << "velocore: cannot use the settings folder: " << e.what() << '\n';
        return 1;
    }
    // The script is read whole before the run starts, so a bad line stops nothing half-way.
    std::unique_ptr<platform::InputBackend> script;
    std::optional<RecordingHeader> recorded; // the script's header when it is a recording
    try {
        if (!options.inputScript.empty()) {
            auto scripted = std::make_unique<platform::ScriptedInput>(platform::ScriptedInput::load(options.inputScript));
            options.replaySteps = scripted->frameSteps();
            std::ifstream in(options.inputScript);
            std::string first;
            std::getline(in, first);
            recorded = RecordingHeader::read(first);
            script = std::move(scripted);
        }
    } catch (const platform::InputScriptError& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return 2;
    } catch (const std::runtime_error& e) {
        std::cerr << "velocore: " << options.inputScript << ": " << e.what() << '\n';
        return 2;
    }

    // The scene list is read here; a missing or bad build.json stops the game before anything runs.
    std::unique_ptr<platform::Engine> engineOwner;
    try {
        engineOwner = std::make_unique<platform::Engine>();
        platform::ProductSettings::use(
            platform::ProductSettings::load(engineOwner->scenes().contentDir() / "product.json"));
    } catch (const platform::ContentError& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return 2;
    }
    platform::Engine& engine = *engineOwner;
    if (recorded || !options.record.empty()) {
        const RecordingHeader game = RecordingHeader::ofThisGame(engine.scenes().contentDir());
        if (recorded) {
            // A recording replays its own scene and bike on the screen it was made on, or not at all.
            std::optional<std::string> refusal = recorded->mismatch(game);
            if (!refusal && options.sceneGiven && options.scene != recorded->scene)
                refusal = "it was made in " + recorded->scene + ", not " + options.scene;
            if (!refusal && !options.bike.empty() && options.bike != recorded->bike)
                refusal = "it was made on the " + recorded->bike + ", not the " + options.bike;
            if (refusal) {
                std::cerr << "velocore: cannot replay " << options.inputScript << " bit for bit: " << *refusal << '\n';
                return 2;
            }
            options.scene = recorded->scene;
            options.bike = recorded->bike;
            if (recorded->width > 0) {
                options.width = recorded->width;
                options.height = recorded->height;
            }
        }
        if (!options.record.empty()) {
            RecordingHeader header = game;
            header.scene = options.scene;
            if (const std::optional<int> index = engine.scenes().resolve(options.scene))
                header.scene = engine.scenes().buildList()[static_cast<std::size_t>(*index)];
            // The bike the first level will make: the one asked for, else the stored one.
            const std::string stored = platform::Settings::GetString("Bike");
            header.bike = !options.bike.empty() ? options.bike : stored.empty() ? "SportBike" : stored;
            header.width = options.width;
            header.height = options.height;
            options.recordHeader = header.format();
        }
    }
    const std::optional<int> sceneIndex = engine.scenes().resolve(options.scene);
    if (!sceneIndex) {
        std::cerr << "velocore: no scene '" << options.scene << "' in the build list\n";
        return 2;
    }
    try {
        setUpAds(engine, options);
    } catch (const platform::ContentError& e) {
        std::cerr << "velocore: " << e.what() << '\n';
        return 2;
    }
    TelemetryWriter* telemetry = nullptr;
    if (!options.telemetry.empty()) {
        try {
            auto writer = std::make_unique<TelemetryWriter>(options.telemetry);
            telemetry = writer.get();
            engine.addModule(std::move(writer));
        } catch (const std::exception& e) {
            std::cerr << "velocore: " << e.what() << '\n';
            return 1;
        }
    }
    // Stored only once the command line has proved good, before the first scene reads it.
    if (!options.bike.empty()) platform::Settings::SetString("Bike", options.bike);
    if (!options.frameRate.empty()) platform::Settings::SetString("FrameRate", options.frameRate);
    // A phone's density on the desktop (or headless): the touch controls' millimetres in its pixels.
    if (options.dpi) platform::Display::overrideDpi(static_cast<float>(*options.dpi));
    engine.scenes().LoadScene(*sceneIndex);

    int status = 0;
    if (options.headless) {
        if (!script) script = std::make_unique<platform::ScriptedInput>(platform::ScriptedInput::parse("", "no input"));
        if (!options.record.empty()) {
            try {
                script = std::make_unique<InputRecorder>(std::move(script), options.record, options.recordHeader);
            } catch (const std::exception& e) {
                std::cerr << "velocore: " << e.what() << '\n';
                return 1;
            }
        }
        status = runHeadless(engine, options, std::move(script), *sceneIndex);
    } else {
        status = runWindowed(engine, options, std::move(script));
    }
    if (status == 0 && !options.dump.empty()) status = writeDump(engine, options.dump);
    platform::Settings::Save();
    // What was asked to be written and was not is a failed run, not a quiet 0-byte file.
    if (std::string error; telemetry && !telemetry->finish(error)) {
        std::cerr << "velocore: " << error << '\n';
        return 1;
    }
    if (platform::Log::fileFailed()) {
        std::cerr << "velocore: cannot write the log file '" << options.logFile << "' (lines were lost: is the disk full?)\n";
        return 1;
    }
    if (const int failed = platform::failedScriptCalls(engine); status == 0 && failed > 0) {
        std::cerr << "velocore: " << failed << " call line(s) of the input script failed (see the log)\n";
        return 1;
    }
    return status;
}

} // namespace
