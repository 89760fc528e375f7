// The bike's sound on a bike whose published state the tests set by hand (its own
// component is disabled): the two engine layers' pitch and volume, the start sound and
// the one-second wait, the restart, the gear click and the shared skid source. The
// loopback cases listen to what is mixed.
#include "tests/platform/audio/audio_signal.h"

#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "feedback/bike_sound.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/loopback_audio_backend.h"
#include "platform/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;
using namespace audio_signal;

namespace {

struct Clips {
    Asset<AudioClip> start = tone(250.0f, 0.8f);
    Asset<AudioClip> gear = tone(3000.0f, 0.03f);
    Asset<AudioClip> idle = tone(200.0f, 1.0f);
    Asset<AudioClip> high = tone(1100.0f, 1.0f);
    Asset<AudioClip> skid = tone(1500.0f, 1.4f);
};

class BikeSoundTest : public ::testing::Test {
protected:
    explicit BikeSoundTest(AudioOutput output = AudioOutput::Null, bool withHub = true, bool withScenario = true) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        pro_bike5::EngineRPM = 0.0f;
        pro_bike5::bikeSpeed = 0.0f;
        audio = &installAudio(engine, output);
        if (withScenario) {
            GameObject& scenario = scene.CreateObject("gameScenario");
            if (withHub) hub = &scenario.AddComponent<controlHub>();
        }
        root = &scene.CreateObject("rigid_bike(Clone)");
        root->SetActive(false);
        main = &root->AddComponent<AudioSource>();
        main->loop = true;
        main->playOnAwake = false;
        bike = &root->AddComponent<pro_bike5>();
        bike->setEnabled(false); // the tests publish its state
        bike->MaxEngineRPM = 6000.0f;
        bike->frontBrakePower = 300.0f;
        bike->CurrentGear = 1;
        bike->coll_frontWheel = &scene.CreateObject("coll_front_wheel", &root->transform()).AddComponent<WheelCollider>();
        bike->coll_rearWheel = &scene.CreateObject("coll_rear_wheel", &root->transform()).AddComponent<WheelCollider>();
        sound = &root->AddComponent<bike_sound>();
        sound->engineStartSound = clips.start;
        sound->gearingSound = clips.gear;
        sound->IdleRPM = clips.idle;
        sound->highRPM = clips.high;
        sound->skid = clips.skid;
        root->SetActive(true);
        frame();
    }
    ~BikeSoundTest() override {
        pro_bike5::EngineRPM = 0.0f;
        pro_bike5::bikeSpeed = 0.0f;
    }
    void frame() { engine.runFrame(1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    AudioSource& high() { return *root->GetComponents<AudioSource>().at(1); }
    AudioSource& skidSource() { return *root->GetComponents<AudioSource>().at(2); }
    int oneShotsOf(const Asset<AudioClip>& clip) {
        int n = 0;
        for (const auto& s : main->oneShots()) n += s.clip == clip ? 1 : 0;
        return n;
    }
    void setRear(float stiffness) { bike->coll_rearWheel->sidewaysFriction.stiffness = stiffness; }
    void setFront(float torque) { bike->coll_frontWheel->brakeTorque = torque; }

    Clips clips;
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    AudioModule* audio;
    controlHub* hub = nullptr;
    GameObject* root;
    AudioSource* main;
    pro_bike5* bike;
    bike_sound* sound;
};

} // namespace

TEST_F(BikeSoundTest, SetUpAddsTheTwoLayersAndPlaysTheStartSound) {
    const auto sources = root->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_TRUE(high().loop);
    EXPECT_EQ(high().clip, clips.high);
    EXPECT_FALSE(skidSource().loop);
    EXPECT_EQ(skidSource().clip, clips.skid);
    EXPECT_EQ(oneShotsOf(clips.start), 1);
    EXPECT_EQ(sound->lastGear, 1) << "the gear at set-up gives no click";
    EXPECT_EQ(oneShotsOf(clips.gear), 0);
}

TEST_F(BikeSoundTest, LayersFollowTheEngineSpeedRatio) {
    struct Case {
        float rpm;
        float mainPitch, mainVolume, highPitch, highVolume;
    } cases[] = {
        {0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
        {3000.0f, 1.5f, 0.5f, 0.5f, 0.5f},
        {6000.0f, 2.0f, 0.0f, 1.0f, 1.0f},
        {-6000.0f, 2.0f, 0.0f, 1.0f, 1.0f}, // reverse sounds like the same speed forward
        {9000.0f, 2.5f, -0.5f, 1.5f, 1.5f}, // past MaxEngineRPM: the main layer's volume < 0 is silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        pro_bike5::EngineRPM = c.rpm;
        frame();
        EXPECT_FLOAT_EQ(main->pitch, c.mainPitch);
        EXPECT_FLOAT_EQ(main->volume, c.mainVolume);
        EXPECT_FLOAT_EQ(high().pitch, c.highPitch);
        EXPECT_FLOAT_EQ(high().volume, c.highVolume);
    }
}

TEST_F(BikeSoundTest, LayersStartOneSecondOfGameTimeAfterSetUpAndWaitWhilePaused) {
    Time::setTimeScale(0.0f);
    frames(120);
    EXPECT_FALSE(main->isPlaying());
    Time::setTimeScale(1.0f);
    frames(59); // 59 frames of 1/60 s since set-up: just short of a second
    EXPECT_FALSE(main->isPlaying());
    EXPECT_FALSE(high().isPlaying());
    frame();
    EXPECT_TRUE(main->isPlaying());
    EXPECT_EQ(main->clip, clips.idle);
    EXPECT_TRUE(high().isPlaying());
}

TEST_F(BikeSoundTest, RestartPlaysTheStartSoundAgainAndTheLayersASecondLater) {
    frames(70);
    ASSERT_TRUE(main->isPlaying());
    pro_bike5::EngineRPM = 3000.0f;
    frame();
    hub->restartBike = true;
    frame();
    hub->restartBike = false;
    EXPECT_FALSE(main->isPlaying()) << "the main source stops";
    EXPECT_EQ(oneShotsOf(clips.start), 1) << "the first start sound ended long ago; this is the new one";
    EXPECT_TRUE(high().isPlaying()) << "the high layer plays on until the routine restarts it";
    const float before = high().time();
    frames(59);
    EXPECT_FALSE(main->isPlaying());
    frame();
    EXPECT_TRUE(main->isPlaying());
    EXPECT_LT(high().time(), before) << "played again from its beginning";

    // Held for three frames: one press, one start sound (never cut and started over, which at
    // the frame rate is a buzz) and one routine that plays the layers again a second later.
    frames(120);
    const auto plays = main->playSerial();
    for (int i = 0; i < 3; ++i) {
        hub->restartBike = true;
        frame();
        EXPECT_EQ(oneShotsOf(clips.start), 1);
        EXPECT_FALSE(main->isPlaying()) << "stopped once, at the press";
    }
    hub->restartBike = false;
    frames(62);
    EXPECT_EQ(main->playSerial(), plays + 1);
}

TEST_F(BikeSoundTest, EveryGearChangeClicksOnce) {
    for (int gear : {2, 1}) {
        bike->CurrentGear = gear;
        frame();
        EXPECT_EQ(oneShotsOf(clips.gear), 1) << "up and down alike";
        frames(3); // the click is over
        EXPECT_EQ(oneShotsOf(clips.gear), 0) << "no second click for the same gear";
    }
    EXPECT_EQ(sound->lastGear, 1);
}

TEST_F(BikeSoundTest, SkidStartsAndStopsAtEachWheelsThresholds) {
    auto serial = [&] { return skidSource().playSerial(); };
    const auto start = serial();

    pro_bike5::bikeSpeed = 1.0f; // exactly 1 never starts a skid
    setRear(0.2f);
    setFront(300.0f);
    frame();
    EXPECT_FALSE(skidSource().isPlaying());
    EXPECT_EQ(serial(), start);

    pro_bike5::bikeSpeed = 5.0f;
    setFront(0.0f);
    setRear(0.49f);
    frames(3);
    EXPECT_TRUE(sound->isSkidingRear);
    EXPECT_EQ(serial(), start + 1) << "started once, not again while the grip stays low";

    pro_bike5::bikeSpeed = 1.0f; // and exactly 1 stops one that plays
    frame();
    EXPECT_FALSE(skidSource().isPlaying());
    EXPECT_FALSE(sound->isSkidingRear);

    // The front starts at frontBrakePower - 10, but keeps its flag only at frontBrakePower.
    pro_bike5::bikeSpeed = 5.0f;
    setRear(1.0f);
    setFront(290.0f);
    frame();
    EXPECT_TRUE(sound->isSkidingFront);
    EXPECT_EQ(serial(), start + 2);
    frame();
    EXPECT_FALSE(sound->isSkidingFront) << "below frontBrakePower the front skid stops again";
    setFront(300.0f);
    frames(3);
    EXPECT_TRUE(sound->isSkidingFront);
    EXPECT_TRUE(skidSource().isPlaying());
    EXPECT_EQ(serial(), start + 3) << "full braking holds the skid without restarting it";
}

TEST_F(BikeSoundTest, OneSharedSourceStopsForEitherWheel) {
    pro_bike5::bikeSpeed = 5.0f;
    setRear(0.3f);
    setFront(300.0f);
    frame();
    EXPECT_TRUE(sound->isSkidingRear);
    EXPECT_TRUE(sound->isSkidingFront);
    // Letting the front brake go silences the skid while the rear still slides...
    setFront(0.0f);
    frame();
    EXPECT_FALSE(skidSource().isPlaying());
    EXPECT_TRUE(sound->isSkidingRear);
    // ...and the rear does not start it again until its own flag has been cleared.
    frames(5);
    EXPECT_FALSE(skidSource().isPlaying());
    setRear(1.0f);
    frame();
    setRear(0.3f);
    frame();
    EXPECT_TRUE(skidSource().isPlaying());
}

namespace {
class BikeSoundNoScenario : public BikeSoundTest {
protected:
    BikeSoundNoScenario() : BikeSoundTest(AudioOutput::Null, false, false) {}
};
class BikeSoundNoHub : public BikeSoundTest {
protected:
    BikeSoundNoHub() : BikeSoundTest(AudioOutput::Null, false, true) {}
};
} // namespace

TEST_F(BikeSoundNoScenario, SetUpEndsBeforeAddingAnything) {
    frames(70);
    EXPECT_EQ(root->GetComponents<AudioSource>().size(), 1u);
    EXPECT_TRUE(main->oneShots().empty());
    EXPECT_FALSE(main->isPlaying());
}

TEST_F(BikeSoundNoHub, EngineLayersAreShapedButNothingAfterTheRestartStep) {
    frames(70);
    pro_bike5::EngineRPM = 3000.0f;
    pro_bike5::bikeSpeed = 5.0f;
    bike->CurrentGear = 3;
    setRear(0.2f);
    frame();
    EXPECT_FLOAT_EQ(main->pitch, 1.5f);
    EXPECT_FLOAT_EQ(high().volume, 0.5f);
    EXPECT_EQ(oneShotsOf(clips.gear), 0);
    EXPECT_FALSE(sound->isSkidingRear);
}

// What the mix sounds like, rendered through OpenAL's loopback.
namespace {
class BikeSoundHeard : public BikeSoundTest {
protected:
    BikeSoundHeard() : BikeSoundTest(AudioOutput::Loopback) {}
    LoopbackAudioBackend& out() { return dynamic_cast<LoopbackAudioBackend&>(audio->backend()); }
    // Two seconds of sound at this engine speed, the start sound long over.
    std::vector<float> twoSecondsAt(float rpm) {
        pro_bike5::EngineRPM = rpm;
        frames(5);
        out().clear();
        frames(120);
        return out().mono();
    }
};
} // namespace

TEST_F(BikeSoundHeard, PitchRisesByTheEngineSpeedRatio) {
    frames(60);
    const int rate = out().sampleRate();
    const std::vector<float> idle = twoSecondsAt(0.0f);
    const std::vector<float> half = twoSecondsAt(3000.0f);
    // At rest only the idle layer, at its own pitch.
    const double idleLevel = amplitudeAt(idle, 200.0, rate);
    EXPECT_GT(idleLevel, 0.05);
    EXPECT_LT(amplitudeAt(idle, 1100.0, rate), idleLevel * 0.01);
    // Half way: the idle layer at 1.5 times its pitch and half its volume, the high layer
    // at half its pitch and half its volume.
    EXPECT_LT(amplitudeAt(half, 200.0, rate), idleLevel * 0.02);
    EXPECT_NEAR(amplitudeAt(half, 300.0, rate) / idleLevel, 0.5, 0.05);
    EXPECT_NEAR(amplitudeAt(half, 550.0, rate) / idleLevel, 0.5, 0.05);
}

TEST_F(BikeSoundHeard, GearClickIsHeardOncePerGearChange) {
    frames(90);
    // Half revs: the main source, which the click plays over, at half volume; the layers'
    // 300 and 550 Hz stay well away from the click.
    pro_bike5::EngineRPM = 3000.0f;
    frames(5);
    out().clear();
    const int rate = out().sampleRate();
    for (int gear : {2, 3, 2}) {
        frames(20);
        bike->CurrentGear = gear;
    }
    frames(20);
    const std::vector<float> clicks = out().mono();
    int heard = 0;
    const std::size_t block = static_cast<std::size_t>(rate / 50);
    bool on = false;
    for (std::size_t i = 0; i + block <= clicks.size(); i += block) {
        std::vector<float> piece(clicks.begin() + static_cast<long>(i), clicks.begin() + static_cast<long>(i + block));
        // One-shots take the source's pitch: the 3 kHz click sounds at 1.5 times that.
        const bool loud = amplitudeAt(piece, 4500.0, rate) > 0.02;
        if (loud && !on) ++heard;
        on = loud;
    }
    EXPECT_EQ(heard, 3);
}

TEST_F(BikeSoundHeard, SkidIsHeardBetweenItsThresholds) {
    frames(60);
    pro_bike5::EngineRPM = 0.0f;
    const int rate = out().sampleRate();
    auto skidLevel = [&](int n) {
        out().clear();
        frames(n);
        return amplitudeAt(out().mono(out().frames() / 2), 1500.0, rate);
    };
    pro_bike5::bikeSpeed = 5.0f;
    setRear(0.5f);
    EXPECT_LT(skidLevel(20), 0.005) << "stiffness 0.5 is still grip";
    setRear(0.49f);
    EXPECT_GT(skidLevel(20), 0.05);
    setRear(0.5f);
    frame();
    EXPECT_LT(skidLevel(20), 0.005) << "grip back: the skid stops";
    setFront(300.0f);
    EXPECT_GT(skidLevel(20), 0.05);
    pro_bike5::bikeSpeed = 1.0f;
    frame();
    EXPECT_LT(skidLevel(20), 0.005) << "down to 1 km/h: the skid stops";
}
