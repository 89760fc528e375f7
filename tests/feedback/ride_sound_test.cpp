// The sound of whole runs on the shipped content, heard through the loopback output
// (fixed frame time): a gear change stands out of the engine at every shift, the wind
// makes 180 km/h louder than 60 with the engine at about the same speed, a landing
// thumps as hard as it falls, a crash is heard in knocks but never more than the cap at
// once, and the whole game never clips while its menu is never silent.
#include "tests/platform/audio/audio_signal.h"

#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "feedback/impactSound.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/audio/wav_file.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/services/ads/ads_sdk.h"
#include "platform/services/ads/ads_settings.h"
#include "platform/services/ads/no_ads_provider.h"
#include "platform/services/application.h"
#include "platform/services/product_settings.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace platform;
using namespace audio_signal;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Frame {
    double time = 0; // s: the start of the frame, where its sound begins
    bool bike = false;
    float speed = 0, rpm = 0, maxRpm = 1;
    int gear = 0;
    bool crashed = false;
    bool grounded = false;
    bool covered = false; // a full-screen advert covers the game
};

struct Recording {
    std::vector<float> mono;
    int rate = 0;
    std::vector<Frame> frames;
};

using FrameHook = std::function<void(Engine&, int frame)>;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays `scene` (by name) with `bike` and the input script `script` for `seconds`,
// with the stored settings `settings`, calling `hook` after every frame.
Recording record(const std::string& scene, const std::string& bike, const std::string& script, double seconds,
                 const std::map<std::string, std::string>& settings = {}, const FrameHook& hook = {}) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    Settings::useMemory();
    Settings::SetString("Bike", bike);
    for (const auto& [key, value] : settings) Settings::SetString(key, value);
    pro_bike5::isReverseOn = false;
    pro_bike5::EngineRPM = 0.0f;
    pro_bike5::bikeSpeed = 0.0f;
    Application::clearQuit();
    Engine engine;
    ProductSettings::use(ProductSettings::load(engine.scenes().contentDir() / "product.json"));
    AdsSettings ads = AdsSettings::load(engine.scenes().contentDir() / "product.json");
    AdsSdk::useProvider(ads.makeProvider(ads.provider));
    AdsSdk::setSettings(std::move(ads));
    app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, "test")), AudioOutput::Loopback);
    engine.scenes().LoadScene(scene);
    Recording out;
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int f = 0; f < frames && !Application::quitRequested(); ++f) {
        engine.runFrame(kFrame);
        Frame fr;
        fr.time = f * static_cast<double>(kFrame);
        fr.covered = AdsSdk::provider().screen().covering();
        if (auto* b = engine.activeScene()->FindObjectOfType<pro_bike5>()) {
            fr.bike = true;
            fr.speed = pro_bike5::bikeSpeed;
            fr.rpm = pro_bike5::EngineRPM;
            fr.maxRpm = b->MaxEngineRPM;
            fr.gear = b->CurrentGear;
            fr.crashed = b->crashed;
            fr.grounded = b->coll_frontWheel->isGrounded() || b->coll_rearWheel->isGrounded();
        }
        out.frames.push_back(fr);
        if (hook) hook(engine, f);
    }
    auto& loopback = dynamic_cast<LoopbackAudioBackend&>(engine.module<AudioModule>()->backend());
    out.mono = loopback.mono();
    out.rate = loopback.sampleRate();
    // VELOCORE_SOUND_RECORDINGS=DIR keeps each run's mix as DIR/<test>.wav, as --audio-out would.
    if (const char* dir = std::getenv("VELOCORE_SOUND_RECORDINGS")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        for (int n = 0; std::filesystem::exists(std::string(dir) + "/" + name + ".wav"); ++n) name += "+";
        WavFile::write(std::string(dir) + "/" + name + ".wav", loopback.samples(), LoopbackAudioBackend::channels,
                       out.rate);
    }
    Settings::useMemory();
    AdsSdk::useProvider(std::make_unique<NoAdsProvider>());
    return out;
}

// The loudest 10 ms of [t0, t1), as RMS.
double loudest10ms(const std::vector<float>& x, int rate, double t0, double t1) {
    double best = 0;
    for (double t = std::max(t0, 0.0); t + 0.01 <= t1; t += 0.005) best = std::max(best, rmsBetween(x, rate, t, t + 0.01));
    return best;
}

// Moves the standing bike `metres` up (and rolls it `rollDegrees`), at rest, at frame `at`.
FrameHook dropBike(int at, float metres, float rollDegrees = 0.0f) {
    return [=](Engine& engine, int f) {
        if (f != at) return;
        auto* bike = engine.activeScene()->FindObjectOfType<pro_bike5>();
        ASSERT_TRUE(bike);
        Transform& t = bike->transform();
        t.setPositionAndRotation(t.position() + Vector3(0.0f, metres, 0.0f),
                                 t.rotation() * glm::angleAxis(glm::radians(rollDegrees), Vector3(0, 0, 1)));
        auto* body = bike->GetComponent<Rigidbody>();
        body->setVelocity(Vector3(0.0f));
        body->setAngularVelocity(Vector3(0.0f));
    };
}

const char* kFullThrottle = "0.5 key down UpArrow\n";
// Up through the gears, off the throttle, then braking: the gearbox shifts down by itself.
const char* kUpAndCoast = "0.5 key down UpArrow\n10 key up UpArrow\n16 key down DownArrow\n";

} // namespace

class ShiftSound : public ::testing::TestWithParam<const char*> {};

// Measured against the engine alone (the effects volume at 0: the engine group holds the
// engine layers and the gear sound), in the click's band, right after each shift against
// the engine just before and just after it where no other shift's click is there.
TEST_P(ShiftSound, StandsSixDecibelsOverTheEngineInItsBand) {
    const Recording r = record("proving_ground", GetParam(), kUpAndCoast, 24.0, {{"EffectsVolume", "0"}});
    const std::vector<float> band = bandPass(r.mono, r.rate, 4500.0, 12000.0);
    std::vector<std::pair<double, bool>> shifts; // time, up
    for (std::size_t i = 1; i < r.frames.size(); ++i) {
        if (r.frames[i].bike && r.frames[i - 1].bike && r.frames[i].gear != r.frames[i - 1].gear) {
            shifts.emplace_back(r.frames[i].time, r.frames[i].gear > r.frames[i - 1].gear);
        }
    }
    int ups = 0, downs = 0;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        const double t = shifts[i].first;
        const bool beforeFree = i == 0 || shifts[i - 1].first <= t - 0.4;
        const bool afterFree = i + 1 == shifts.size() || shifts[i + 1].first >= t + 0.32;
        if (!beforeFree && !afterFree) continue;
        SCOPED_TRACE("shift at " + std::to_string(t) + " s");
        const double click = rmsBetween(band, r.rate, t + 0.017, t + 0.077);
        const double engine = std::max(beforeFree ? rmsBetween(band, r.rate, t - 0.16, t - 0.1) : 0.0,
                                       afterFree ? rmsBetween(band, r.rate, t + 0.25, t + 0.31) : 0.0);
        EXPECT_GE(decibels(click / engine), 6.0);
        ++(shifts[i].second ? ups : downs);
    }
    EXPECT_GE(ups, 2);
    EXPECT_GE(downs, 1);
}

INSTANTIATE_TEST_SUITE_P(Bikes, ShiftSound, ::testing::Values("Motocross", "SportBike", "ChopBike"));

TEST(WindSound, MakesSpeedHeardWithTheEngineHeldByTheGearbox) {
    const Recording r = record("proving_ground", "SportBike", kFullThrottle, 15.0);
    auto firstAt = [&](float kmh) {
        for (const Frame& f : r.frames) {
            if (f.bike && f.speed >= kmh) return f;
        }
        ADD_FAILURE() << "never reached " << kmh << " km/h";
        return Frame{};
    };
    const Frame slow = firstAt(60.0f), fast = firstAt(180.0f);
    ASSERT_NE(slow.gear, fast.gear);
    EXPECT_LT(std::abs(fast.rpm - slow.rpm) / slow.rpm, 0.12f) << "the engine at about the same speed";
    const double levelSlow = rmsBetween(r.mono, r.rate, slow.time - 0.15, slow.time + 0.15);
    const double levelFast = rmsBetween(r.mono, r.rate, fast.time - 0.15, fast.time + 0.15);
    EXPECT_GE(decibels(levelFast / levelSlow), 6.0);

    // Brighter too: without the engine, more of what is heard lies above 1.5 kHz.
    const Recording fx = record("proving_ground", "SportBike", kFullThrottle, 15.0, {{"EngineVolume", "0"}});
    const std::vector<float> high = bandPass(fx.mono, fx.rate, 1500.0, 20000.0);
    auto brightness = [&](const Frame& f) {
        return rmsBetween(high, fx.rate, f.time - 0.15, f.time + 0.15) / rmsBetween(fx.mono, fx.rate, f.time - 0.15, f.time + 0.15);
    };
    EXPECT_GT(brightness(fast), 1.3 * brightness(slow));
}

// The bike stands idling, is lifted and let fall: a touchdown from 1.5 m peaks at least
// 6 dB over the loudest moments of the idle around it, and a lower drop is quieter.
TEST(LandingSound, ThumpsAsHardAsItFalls) {
    const int liftFrame = 180; // 3 s: the engine has started and idles
    auto drop = [&](float metres) {
        const Recording r = record("proving_ground", "SportBike", "", 6.0, {}, dropBike(liftFrame, metres));
        double landing = 0;
        for (std::size_t i = liftFrame + 2; i < r.frames.size(); ++i) {
            if (r.frames[i].grounded) {
                landing = r.frames[i].time;
                break;
            }
        }
        EXPECT_GT(landing, 0.0) << "landed";
        EXPECT_FALSE(r.frames.back().crashed);
        const double lift = liftFrame * static_cast<double>(kFrame);
        const double around = std::max(loudest10ms(r.mono, r.rate, lift - 1.0, lift - 0.05),
                                       loudest10ms(r.mono, r.rate, landing + 0.8, landing + 1.8));
        return std::make_pair(loudest10ms(r.mono, r.rate, landing - 0.03, landing + 0.3), around);
    };
    const auto [high, around] = drop(1.5f);
    EXPECT_GE(decibels(high / around), 6.0) << high << " over " << around;
    const auto [low, aroundLow] = drop(0.5f);
    EXPECT_GE(decibels(high / low), 3.0) << "scaled by the impact";
}

// Dropped on its side from 2.5 m, the bike crashes and throws its rider: the knocks are
// heard over the idle, and neither the bike nor the ragdoll ever has more knocks
// sounding than its cap.
TEST(CrashSound, KnocksAreHeardAndCapped) {
    const int liftFrame = 180;
    std::size_t mostAtOnce = 0;
    int capOverrun = 0;
    const FrameHook drop = dropBike(liftFrame, 2.5f, 80.0f);
    const Recording r = record("proving_ground", "SportBike", "", 7.0, {}, [&](Engine& engine, int f) {
        drop(engine, f);
        for (const auto& o : engine.activeScene()->objects()) {
            if (!o) continue;
            for (impactSound* s : o->GetComponents<impactSound>()) {
                for (AudioSource* src : o->GetComponents<AudioSource>()) {
                    if (src->clip != s->impact) continue;
                    mostAtOnce = std::max(mostAtOnce, src->oneShots().size());
                    if (static_cast<int>(src->oneShots().size()) > s->maxAtOnce) ++capOverrun;
                }
            }
        }
    });
    EXPECT_TRUE(r.frames.back().crashed);
    const double lift = liftFrame * static_cast<double>(kFrame);
    const double idle = loudest10ms(r.mono, r.rate, lift - 1.0, lift - 0.05);
    // The fall from 2.5 m takes about 0.7 s; the knocks follow within the next second and a half.
    const std::vector<double> knocks = bursts(r.mono, r.rate, 2.0 * idle);
    const auto heard = std::count_if(knocks.begin(), knocks.end(), [&](double t) { return t > lift + 0.4 && t < lift + 2.5; });
    EXPECT_GE(heard, 2) << "more than one knock";
    EXPECT_GE(mostAtOnce, 1u);
    EXPECT_EQ(capOverrun, 0);
}

// The whole game from one input script (intro, menu, rides, pause, bike change, the
// fall off the pier, back to the menu): never at full scale, and never silent while the
// menu shows, apart from the moments a full-screen advert covers it.
TEST(WholeGameSound, NeverClipsAndTheMenuIsNeverSilent) {
    const std::string script = readFile(std::string(VELOCORE_CONTENT_DIR) + "/../tests/cli/whole_game.input");
    ASSERT_FALSE(script.empty());
    std::vector<bool> inMenu;
    const Recording r = record("kestra_MainMenu", "SportBike", script, 60.0, {}, [&](Engine& engine, int) {
        inMenu.push_back(engine.scenes().activeSceneBuildIndex() == 0);
    });
    float peak = 0;
    for (float s : r.mono) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.99f);

    int menuWindows = 0;
    for (std::size_t f = 30; f + 15 < r.frames.size(); f += 15) { // quarter seconds, after the first half second
        bool menu = true;
        for (std::size_t k = f; k < f + 15; ++k) menu = menu && inMenu[k] && !r.frames[k].covered;
        if (!menu) continue;
        ++menuWindows;
        EXPECT_GT(rmsBetween(r.mono, r.rate, r.frames[f].time, r.frames[f].time + 0.25), 1e-3)
            << "silent at " << r.frames[f].time << " s";
    }
    EXPECT_GT(menuWindows, 12);
}

// The pause button, then RESUME (pixels of the 1280 x 720 screen): the press and the
// panel are heard although the game stands still, and the stopped game is silent.
TEST(InterfaceSound, PauseIsHeardWhileTheGameStandsStill) {
    const char* script = "3.0 pointer down 1 1024 654\n3.05 pointer up 1 1024 654\n"
                         "5.0 pointer down 1 640 460\n5.05 pointer up 1 640 460\n";
    const Recording r = record("kestra_JS", "SportBike", script, 6.0);
    ASSERT_EQ(r.mono.size(), static_cast<std::size_t>(6 * r.rate)) << "the recording keeps the frame clock";
    EXPECT_GT(rmsBetween(r.mono, r.rate, 3.05, 3.25), 0.01) << "press and panel heard at the pause";
    EXPECT_LT(rmsBetween(r.mono, r.rate, 3.6, 4.95), 1e-4) << "the paused game is silent";
    EXPECT_GT(rmsBetween(r.mono, r.rate, 5.05, 5.25), 0.01) << "heard at the resume";
}

// What the interface shows in a riding level, with the chime it should bring: the bike
// put into the bike-change zone (the prompt's upper note, 1318.5 Hz) and the time trial's
// results panel shown (the chime's top note, 784 Hz); both lie between the idling
// engine's harmonics.
TEST(InterfaceSound, PromptAndResultsChime) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> show;
        double hz;
    };
    const Case cases[] = {
        {"zone prompt",
         [](Engine& engine) {
             auto* bike = engine.activeScene()->FindObjectOfType<pro_bike5>();
             GameObject* zone = GameObject::Find("BikeZone");
             ASSERT_TRUE(bike && zone);
             // Onto the zone's lay-by, beside the lane.
             Transform& t = bike->transform();
             const Vector3 to = zone->transform().position() - t.position();
             t.setPosition(t.position() + Vector3(to.x, 0.0f, to.z));
         },
         1318.5},
        {"results panel",
         [](Engine& engine) {
             GameObject* results = nullptr; // inactive: not found by name
             for (const auto& o : engine.activeScene()->objects()) {
                 if (o && o->name() == "TrialResults") results = o.get();
             }
             ASSERT_TRUE(results);
             results->SetActive(true);
         },
         783.99},
    };
    const int at = 180;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Recording r = record("kestra_JS", "SportBike", "", 4.5, {}, [&](Engine& engine, int f) {
            if (f == at) c.show(engine);
        });
        auto note = [&](double t0) {
            const std::size_t from = static_cast<std::size_t>(t0 * r.rate);
            return amplitudeAt(std::vector<float>(r.mono.begin() + from, r.mono.begin() + from + r.rate / 5), c.hz, r.rate);
        };
        const double t = at * static_cast<double>(kFrame);
        double chime = 0;
        for (double s = t; s < t + 0.6; s += 0.05) chime = std::max(chime, note(s));
        EXPECT_GT(decibels(chime / note(t - 0.5)), 12.0);
    }
}

// Rolling down the proving ground's straight, then moved sideways off the paint onto the
// grass beside it at the same speed (engine muted): the tyres change their sound, from
// the asphalt's low hum to the grass's swish high above it.
TEST(TyreSound, ChangesWithTheSurfaceUnderTheWheels) {
    const int at = 420; // 7 s: about 80 km/h
    const Recording r = record("proving_ground", "SportBike", "0.5 key down UpArrow\n4 key up UpArrow\n", 9.0,
                               {{"EngineVolume", "0"}}, [&](Engine& engine, int f) {
        if (f != at) return;
        auto* bike = engine.activeScene()->FindObjectOfType<pro_bike5>();
        ASSERT_TRUE(bike);
        bike->transform().setPosition(bike->transform().position() + Vector3(15.0f, 0.0f, 0.0f));
    });
    const double t = at * static_cast<double>(kFrame);
    ASSERT_TRUE(r.frames[at - 1].grounded && r.frames.back().grounded);
    ASSERT_GT(r.frames.back().speed, 30.0f);
    const std::vector<float> low = bandPass(r.mono, r.rate, 100.0, 1000.0), high = bandPass(r.mono, r.rate, 2000.0, 8000.0);
    auto tilt = [&](double t0) { // high over low, dB
        return decibels(rmsBetween(high, r.rate, t0, t0 + 0.5) / rmsBetween(low, r.rate, t0, t0 + 0.5));
    };
    EXPECT_GT(tilt(t + 0.5) - tilt(t - 1.0), 10.0);
}

// The player's volumes reach the mix: the idling engine (2 to 3 s, nothing else sounding)
// scaled by the master and engine volumes, untouched by the effects volume.
TEST(MixVolumes, TheSettingsScaleTheirGroups) {
    const Recording plain = record("kestra_JS", "SportBike", "", 3.0);
    const double idle = rmsBetween(plain.mono, plain.rate, 2.0, 3.0);
    ASSERT_GT(idle, 1e-3);
    struct Case {
        const char* key;
        const char* value;
        double ratio;
    };
    for (const Case& c : {Case{"MasterVolume", "0.5", 0.5}, Case{"EngineVolume", "0.25", 0.25},
                          Case{"EffectsVolume", "0", 1.0}, Case{"MasterVolume", "0", 0.0}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        const Recording r = record("kestra_JS", "SportBike", "", 3.0, {{c.key, c.value}});
        EXPECT_NEAR(rmsBetween(r.mono, r.rate, 2.0, 3.0) / idle, c.ratio, 0.03);
    }
}
