// Vibration asked of the haptics (the recording back end) in a real level: a landing from
// higher than a metre, stronger from higher up, none from a small drop; a crash; a light tick
// at gear changes; nothing while vibration is off (the desktop's default); every request
// scaled by the stored strength.
#include "input/RideVibration.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/settings.h"
#include "tests/input/level_run.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace level_run;

namespace {

class Vibration : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
        Settings::SetFlag("Vibration", true);
    }
    void TearDown() override { Settings::useMemory(); }

    static std::vector<VibrationRequest> of(const RecordingHaptics& h, const std::string& cause) {
        std::vector<VibrationRequest> out;
        for (const VibrationRequest& r : h.requests()) {
            if (r.cause == cause) out.push_back(r);
        }
        return out;
    }

    // Lifts the standing bike `metres` straight up, at rest, and lets it fall.
    static void drop(LevelRun& run, float metres) {
        pro_bike5& bike = run.bike();
        bike.transform().setPosition(bike.transform().position() + Vector3(0.0f, metres, 0.0f));
        if (auto* body = bike.gameObject().GetComponent<Rigidbody>()) body->setVelocity(Vector3(0.0f));
    }
};

TEST_F(Vibration, ALandingFromMoreThanAMetreIsFeltTheHigherTheStronger) {
    struct Case {
        float drop;
        bool felt;
    };
    const Case cases[] = {{0.5f, false}, {1.6f, true}, {3.0f, true}};
    float previous = 0.0f;
    for (const Case& c : cases) {
        LevelRun run("kestra_JS", "");
        run.runUntil(1.5); // settled on its wheels at the start
        run.haptics.clear();
        drop(run, c.drop);
        run.runUntil(3.5);
        const auto landings = of(run.haptics, "landing");
        ASSERT_EQ(landings.size(), c.felt ? 1u : 0u) << "drop " << c.drop << " m";
        EXPECT_TRUE(of(run.haptics, "crash").empty()) << "a flat landing is no crash";
        if (!c.felt) continue;
        EXPECT_GE(landings[0].strength, 0.5f);
        EXPECT_GT(landings[0].strength, previous) << "drop " << c.drop << " m";
        EXPECT_GT(landings[0].seconds, 0.0f);
        previous = landings[0].strength;
    }
}

TEST_F(Vibration, ACrashRumblesOnceAtFullStrengthScaledByTheStoredStrength) {
    for (float strength : {1.0f, 0.4f}) {
        Settings::SetFloat("VibrationStrength", strength);
        LevelRun run("kestra_JS", "");
        run.runUntil(1.5);
        run.haptics.clear();
        // Laid on its side: the bike's crash band.
        pro_bike5& bike = run.bike();
        bike.transform().setEulerAngles(bike.transform().eulerAngles() + Vector3(0.0f, 0.0f, 80.0f));
        run.runUntil(3.0);
        ASSERT_TRUE(bike.crashed);
        const auto crashes = of(run.haptics, "crash");
        ASSERT_EQ(crashes.size(), 1u) << "once, not every step it lies there";
        EXPECT_FLOAT_EQ(crashes[0].strength, strength);
    }
}

TEST_F(Vibration, GearChangesTickLightlyAndNothingComesWhenOff) {
    {
        LevelRun run("kestra_JS", "0.5 key down UpArrow\n");
        run.runUntil(6.0);
        const auto gears = of(run.haptics, "gear");
        ASSERT_GE(gears.size(), 2u) << "a ride from standstill changes up a few times";
        for (const VibrationRequest& r : gears) {
            EXPECT_GT(r.strength, 0.0f);
            EXPECT_LE(r.strength, 0.2f) << "a gear change is a light tick";
        }
    }
    // A desktop has no touch screen: off unless chosen. Chosen off is off everywhere.
    for (const char* stored : {(const char*)nullptr, "0"}) {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
        if (stored) Settings::SetString("Vibration", stored);
        LevelRun run("kestra_JS", "0.5 key down UpArrow\n");
        run.runUntil(4.0);
        drop(run, 2.0f);
        run.runUntil(6.0);
        EXPECT_TRUE(run.haptics.requests().empty()) << (stored ? "stored off" : "the desktop's default");
    }
}

} // namespace
