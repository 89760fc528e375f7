// The time trial's parts on their own: checkpoint order and the run clock, the medal
// table, records in the settings store (a corrupt one dropped, the rest kept), the ghost
// file's header and checksum, and the stunt measures over a scripted wheelie and jump.
#include "challenge/GhostFile.h"
#include "challenge/MedalTimes.h"
#include "challenge/RecordsPage.h"
#include "challenge/StuntMeter.h"
#include "challenge/TimeTrial.h"
#include "challenge/TrialClock.h"
#include "challenge/TrialRecord.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Seconds per fixed step, so 50 steps make one second. The clock tests below count in whole step
// numbers, and the times they expect are a difference of steps multiplied by this.
constexpr double step = 0.02;

// Each case rides a fresh clock, so a void run cannot leak into the next. A gate that comes before
// its turn voids the run for good: in the backwards case gate 3 arrives while 1 is due, and
// passing 1 later does not mend it. A last gate never reached shows up only at the finish.
TEST(TrialClock, CountsCheckpointsInOrderOnly) {
    struct Case {
        const char* what;
        std::vector<int> gates; // checkpoints passed, in riding order, one every 100 steps
        bool timed;             // the finish gives a time
        int missed;             // first checkpoint skipped
    };
    const Case cases[] = {
        {"all three in order", {1, 2, 3}, true, 0},
        {"a gate seen twice counts once", {1, 1, 2, 3, 3}, true, 0},
        {"the second skipped", {1, 3}, false, 2},
        {"the first skipped, the rest in order", {2, 3}, false, 1},
        {"the last never reached", {1, 2}, false, 3},
        {"backwards", {3, 2, 1}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrialClock clock(3, step);
        // Starting at step 10 and not 0 shows that times are counted from the start and not from
        // step zero.
        clock.start(10);
        long long now = 10;
        // The step number advances inside the call, so with three gates they fall at 110, 210 and
        // 310 and the finish at 410: 400 steps, or 8 s. The case with repeated gates has five
        // passes and finishes at 610, which is 12 s.
        for (int gate : c.gates) clock.passCheckpoint(gate, now += 100);
        const std::optional<double> time = clock.finish(now += 100);
        EXPECT_EQ(time.has_value(), c.timed);
        EXPECT_EQ(clock.missed(), c.missed);
        if (time) {
            EXPECT_DOUBLE_EQ(*time, (now - 10) * step);
            // One split for each checkpoint, not for each pass: the case with repeats makes five
            // passes and still has three splits.
            ASSERT_EQ(clock.splits().size(), 3u);
            // Gate 1 is first passed 100 steps after the start, so its split is 2 s. In the case
            // with repeats the second pass at step 210 must not overwrite it.
            EXPECT_DOUBLE_EQ(clock.splits()[0], 100 * step);
        }
    }
}

TEST(TrialClock, StartsAfreshAndIgnoresGatesOutsideARun) {
    TrialClock clock(2, step);
    // Before the first start a gate is ignored, a finish gives no time and the elapsed time is
    // zero whatever step is asked for.
    EXPECT_EQ(clock.passCheckpoint(1, 5), TrialClock::Pass::Ignored);
    EXPECT_FALSE(clock.finish(6).has_value());
    EXPECT_EQ(clock.elapsed(100), 0.0);

    clock.start(0);
    clock.passCheckpoint(2, 50); // skipped the first: this run is void
    EXPECT_TRUE(clock.voided());
    // A void run goes on being timed: 50 steps at 0.02 s is 1 s. Only the finish withholds the
    // time.
    EXPECT_DOUBLE_EQ(clock.elapsed(50), 1.0);
    // A new run forgets the void one and counts from its own start.
    clock.start(200);
    EXPECT_FALSE(clock.voided());
    EXPECT_EQ(clock.passCheckpoint(1, 250), TrialClock::Pass::Counted);
    EXPECT_EQ(clock.passCheckpoint(2, 300), TrialClock::Pass::Counted);
    // From step 200 to step 400 is 200 steps, or 4 s. Nothing of the first run, which began at
    // step 0, is added.
    EXPECT_DOUBLE_EQ(clock.finish(400).value(), 4.0);
    // After the finish the clock holds the time, and gates mean nothing until the next start.
    EXPECT_DOUBLE_EQ(clock.elapsed(1000), 4.0);
    EXPECT_EQ(clock.passCheckpoint(1, 1001), TrialClock::Pass::Ignored);
}

TEST(TimeTrial, FormatsMinutesSecondsAndHundredths) {
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {0.0, "0:00.00"},      {-3.0, "0:00.00"},     {0.004, "0:00.00"},   {0.005, "0:00.01"},
        {9.99, "0:09.99"},     {59.995, "1:00.00"},   {61.07, "1:01.07"},   {600.5, "10:00.50"},
        {3599.99, "59:59.99"}, {6000.0, "100:00.00"}, {123456.78, "2057:36.78"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeTrial::formatTime(c.seconds), c.shown) << c.seconds;
}

// A time equal to a bound still earns that medal. The bounds are floats and the times doubles, and
// each of these three floats lies slightly below its decimal: 19.80f is about 19.7999992, so a
// plain comparison with the double 19.80 would miss silver. The lookup has to allow for that
// difference.
TEST(MedalTimes, EachBoundIsTheMedalsOwn) {
    MedalTimes m;
    m.gold = 18.08f;
    m.silver = 19.80f;
    m.bronze = 22.39f;
    const std::pair<double, const char*> cases[] = {
        {12.0, "gold"}, {18.08, "gold"}, {18.09, "silver"}, {19.80, "silver"},
        {19.81, "bronze"}, {22.39, "bronze"}, {22.40, ""}, {300.0, ""},
    };
    for (const auto& [seconds, medal] : cases) EXPECT_EQ(m.medalFor(seconds), medal) << seconds << " s";
}

TEST(TrialRecord, KeepsTheFasterTimeAndTheLongestStunts) {
    TrialRecord r;
    // The return value says whether the run set a new best time. The stunt values are wheelie
    // seconds and metres, air seconds and metres, then top speed.
    EXPECT_TRUE(r.addRun(20.0, {5, 10}, {1.0, 10.0, 0.5, 20.0, 150.0f}));
    EXPECT_FALSE(r.addRun(21.0, {4, 11}, {2.0, 15.0, 0.2, 5.0, 140.0f}));
    EXPECT_DOUBLE_EQ(*r.bestTime, 20.0);
    // Splits belong to the run that set the best time. The slower run reached its first checkpoint
    // sooner, 4 s against 5 s, but its split is not mixed in.
    EXPECT_EQ(r.bestSplits, (std::vector<double>{5, 10}));
    EXPECT_DOUBLE_EQ(r.stunts.wheelieSeconds, 2.0); // from the slower run, with its own distance
    EXPECT_DOUBLE_EQ(r.stunts.wheelieMetres, 15.0);
    EXPECT_DOUBLE_EQ(r.stunts.airSeconds, 0.5);
    EXPECT_FLOAT_EQ(r.stunts.topSpeedKmh, 150.0f);

    // The record goes through its text form and back, the same form that the next test damages in
    // various ways.
    const std::optional<TrialRecord> back = TrialRecord::decode(r.encode());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(*back->bestTime, 20.0);
    EXPECT_EQ(back->bestSplits, r.bestSplits);
    EXPECT_DOUBLE_EQ(back->stunts.wheelieMetres, 15.0);
}

// One sound record and one damaged record sit under different levels. Loading the damaged one must
// give an empty record, log one warning that names the key and remove the entry, while the sound
// one still loads.
TEST(TrialRecord, ACorruptEntryIsDroppedWithOneLineAndTheOthersStay) {
    Settings::useMemory();
    TrialRecord good;
    good.addRun(17.22, {8.14, 11.66, 15.04}, {});
    good.save("kestra_JS", "SportBike");
    const char* corrupt[] = {
        "v1 time=17.2 splits=1,2 wheelie=1,2 air=1,2",    // no top speed
        "v2 time=17.2 splits=1 wheelie=1,2 air=1,2 top=3", // unknown version
        "v1 time=abc splits= wheelie=1,2 air=1,2 top=3",
        "v1 time=17.2 wheelie=1,2 air=1,2 top=3",          // a time without its splits
        "v1 time=-4 splits= wheelie=1,2 air=1,2 top=3",
        "v1 time=1 time=2 splits= wheelie=1,2 air=1,2 top=3",
        "v1 time=16.2 splits=6 wheelie=1,2 air=1,2 top=183333333333333333333333333333333333333333", // past float range
        "v1 time=1e300 splits= wheelie=1,2 air=1,2 top=3",
        "",
    };
    for (const char* text : corrupt) {
        SCOPED_TRACE(text);
        // Written anew for every case, because the load below deletes the entry it rejects.
        Settings::SetString(TrialRecord::key("kestra_JS_chop", "SportBike"), text);
        // Made inside the loop so that the count of one warning covers this case's load alone.
        LogCapture log;
        const TrialRecord r = TrialRecord::load("kestra_JS_chop", "SportBike");
        EXPECT_FALSE(r.bestTime);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains("Record.kestra_JS_chop.SportBike"));
        EXPECT_FALSE(Settings::HasKey(TrialRecord::key("kestra_JS_chop", "SportBike")));
        EXPECT_DOUBLE_EQ(*TrialRecord::load("kestra_JS", "SportBike").bestTime, 17.22);
    }
    Settings::useMemory();
}

// The page reads the records each time the table is built, so the same page object goes from the
// empty message to a filled table. A level whose only entry is corrupt is left out altogether,
// just like one never ridden.
TEST(RecordsPage, ListsWhatWasRiddenAndDropsACorruptEntry) {
    Settings::useMemory();
    RecordsPage page;
    page.levels = {"kestra_JS", "kestra_JS_chop"};
    page.levelCaptions = {"Circuit", "Boulevard"};
    page.bikes = {"SportBike", "ChopBike"};
    page.bikeCaptions = {"Sport bike", "Chopper"};
    EXPECT_NE(page.tableText().find("No records yet"), std::string::npos);

    TrialRecord r;
    // 75.5 s is one minute and 15.5 s, hence the 1:15.50 looked for in the table.
    r.addRun(75.5, {30.0}, {2.5, 30.0, 1.0, 25.0, 150.0f});
    r.save("kestra_JS_chop", "ChopBike");
    Settings::SetString(TrialRecord::key("kestra_JS", "SportBike"), "v1 time=");
    LogCapture log;
    const std::string table = page.tableText();
    EXPECT_NE(table.find("Boulevard"), std::string::npos) << table;
    EXPECT_NE(table.find("Chopper"), std::string::npos) << table;
    EXPECT_NE(table.find("1:15.50"), std::string::npos) << table;
    EXPECT_EQ(table.find("Circuit"), std::string::npos) << table; // its entry was corrupt
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    Settings::useMemory();
}

// A two-object bike for ghost tracks: a root and one part under it.
GhostTrack twoPartTrack(int samples) {
    // Part paths run from the root, whose own path is empty. Their order must match the order of
    // the transforms handed to capture.
    GhostTrack track({"", "wheel"}, 0.02f);
    Transform root, wheel;
    std::vector<Transform*> tree{&root, &wheel};
    for (int i = 0; i < samples; ++i) {
        // The root soon goes beyond the 32.767 m that a 16-bit count of millimetres can hold: at
        // sample 199 it is at x 99.5, z 398.5. That is why its position is kept apart from the
        // quantised part poses.
        root.setPosition({0.5f * i, 1.0f, 100.0f + 1.5f * i});
        wheel.setLocalPosition({0.0f, -0.3f, 0.7f});
        wheel.setLocalRotation(glm::angleAxis(0.3f * i, Vector3(1, 0, 0)));
        track.capture(tree);
    }
    return track;
}

// Poses are held as whole millimetres and 1/32767ths, rounded half away from zero as
// std::lround rounds, right at the halves and the ends of the range too.
TEST(GhostTrack, QuantisesAsLroundRoundsAtHalvesAndEnds) {
    std::vector<float> values;
    // The values run from about -70 m to 70 m, so many fall outside the range that can be stored
    // and test the clamp as well as the rounding. Each half comes with its nearest float on either
    // side and its negative, since an error in rounding would show first there.
    for (int k = -70000; k <= 70000; k += 7) {
        const float half = (static_cast<float>(k) + 0.5f) / 1000.0f; // near a half millimetre
        values.insert(values.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 1e9f), -half});
    }
    // 32.7675 m is 32767.5 mm, half a unit past the end, and must clamp to 32767 and not round up
    // to 32768, which does not fit in 16 bits.
    values.insert(values.end(), {0.0f, -0.0f, 1e-30f, 40.0f, -40.0f, 32.7675f, -32.7675f});
    Transform root, part;
    std::vector<Transform*> tree{&root, &part};
    GhostTrack track({"", "part"}, 0.02f);
    for (float v : values) {
        // Each axis gets a different value, so one mixed up with another would be noticed.
        part.setLocalPosition({v, -v, v * 0.5f});
        track.capture(tree);
    }
    // The clamp comes before the cast, so 40 m, or 40000 mm, becomes 32767. It is symmetric:
    // -32768 is not used. Halves go away from zero: 0.5 mm gives 1 and -0.5 mm gives -1, where
    // rounding to even would give 0 for both.
    auto expected = [](float v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v * 1000.0f, -32767.0f, 32767.0f)));
    };
    auto unit = [](float v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
    ASSERT_EQ(track.samples(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A sample stores one pose after another in tree order, so skipping one pose's width
        // passes the root and lands on the part.
        const std::int16_t* pose = track.pose(i) + GhostTrack::valuesPerPose;
        const Vector3 p(values[i], -values[i], values[i] * 0.5f);
        ASSERT_EQ(pose[0], expected(p.x)) << "x " << values[i];
        ASSERT_EQ(pose[1], expected(p.y)) << "y " << values[i];
        ASSERT_EQ(pose[2], expected(p.z)) << "z " << values[i];
        // The part is not turned, so w, the first value after the position, is 1 and is stored as
        // 32767. The order in a pose is x, y, z of the position, then w, x, y, z of the rotation.
        ASSERT_EQ(pose[3], unit(1.0f));
    }
    // Rotations: each component of a turn about x at many angles.
    GhostTrack turns({"", "part"}, 0.02f);
    std::vector<Quaternion> qs;
    for (int i = 0; i < 4000; ++i) {
        // The tilted axis gives x, y and z different sizes, so components stored in the wrong
        // order would not compare equal.
        part.setLocalRotation(glm::angleAxis(0.0007f * static_cast<float>(i), glm::normalize(Vector3(1, 2, 3))));
        // Read back from the transform, so the expected values start from the very rotation that
        // capture sees.
        qs.push_back(part.localRotation());
        turns.capture(tree);
    }
    for (std::size_t i = 0; i < qs.size(); ++i) {
        Quaternion q = glm::normalize(qs[i]);
        // q and -q are the same turn; the expected values use the one whose w is not negative.
        if (q.w < 0.0f) q = -q;
        const std::int16_t* pose = turns.pose(i) + GhostTrack::valuesPerPose;
        ASSERT_EQ(pose[3], unit(q.w)) << i;
        ASSERT_EQ(pose[4], unit(q.x)) << i;
        ASSERT_EQ(pose[5], unit(q.y)) << i;
        ASSERT_EQ(pose[6], unit(q.z)) << i;
    }
}

// A sample holds each part's pose as it is then, whichever way it was moved since the last
// sample and whether it moved at all (checked against a track that has only that sample).
TEST(GhostTrack, EachSampleHoldsThePosesOfItsStep) {
    platform::Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("ghost");
    GameObject& root = scene.CreateObject("bike");
    GameObject& moved = scene.CreateObject("moved", &root.transform());
    GameObject& still = scene.CreateObject("still", &root.transform());
    GameObject& below = scene.CreateObject("below", &moved.transform());
    still.transform().setLocalPosition({0.1f, 0.2f, 0.3f});
    below.transform().setLocalPosition({0.0f, -0.4f, 0.0f});
    Transform& m = moved.transform();
    // The moves add up: each starts from the pose the one before left. The two that do nothing
    // check that an unmoved part still gets its full pose in the new sample.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"nothing", [] {}},
        {"setLocalPosition", [&] { m.setLocalPosition({0.5f, 0.25f, -0.125f}); }},
        {"setLocalRotation", [&] { m.setLocalRotation(glm::angleAxis(0.4f, Vector3(0, 1, 0))); }},
        {"setLocalEulerAngles", [&] { m.setLocalEulerAngles({10.0f, 20.0f, 30.0f}); }},
        {"setPosition", [&] { m.setPosition({3.0f, 1.0f, 2.0f}); }},
        {"setRotation", [&] { m.setRotation(glm::angleAxis(-0.7f, Vector3(1, 0, 0))); }},
        {"Rotate", [&] { m.Rotate({0.0f, 15.0f, 0.0f}); }},
        {"the root moved", [&] { root.transform().setPosition({1.0f, 2.0f, 3.0f}); }},
        {"SetParent keeping the world pose", [&] { below.transform().SetParent(&still.transform()); }},
        {"nothing again", [] {}},
    };
    std::vector<Transform*> tree = GhostTrack::treeOf(root.transform());
    GhostTrack track(GhostTrack::pathsOf(root.transform()), 0.02f);
    track.capture(tree);
    for (const auto& [name, move] : moves) {
        move();
        // The tree is walked again after every move because SetParent changes which part hangs
        // under which.
        tree = GhostTrack::treeOf(root.transform());
        track.capture(tree);
        // This track has no earlier sample, so it cannot carry over an old pose; any difference
        // comes from the long track reusing something stale.
        GhostTrack alone(GhostTrack::pathsOf(root.transform()), 0.02f);
        alone.capture(tree);
        // Four parts of seven values each, so 28 numbers are compared for every move.
        const std::size_t width = tree.size() * GhostTrack::valuesPerPose;
        const std::int16_t* last = track.pose(track.samples() - 1);
        EXPECT_EQ(std::vector<std::int16_t>(last, last + width), std::vector<std::int16_t>(alone.pose(0), alone.pose(0) + width))
            << name;
    }
}

// A ghost shown the same sample frame after frame puts its parts again only when something
// else moved one: every frame its tree holds what putting the whole sample on it gives.
TEST(GhostTrack, ShowingASampleAgainLeavesThePartsAsPuttingItWhole) {
    const GhostTrack track = twoPartTrack(3);
    platform::Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("ghost");
    Transform& root = scene.CreateObject("ghost").transform();
    Transform& wheel = scene.CreateObject("wheel", &root).transform();
    Transform& fresh = scene.CreateObject("whole").transform();
    Transform& freshWheel = scene.CreateObject("wheel", &fresh).transform();
    const std::vector<Transform*> tree{&root, &wheel}, whole{&fresh, &freshWheel};
    // Carries over from frame to frame what was last put on the tree. It has to live outside the
    // loop, or every call would look like a first one.
    GhostTrack::Shown shown;
    const struct {
        const char* what;
        std::size_t index;
        float fraction;
        std::function<void()> before;
    } frames[] = {
        {"the first sample", 1, 0.0f, [] {}},
        {"the same, later in the step", 1, 0.5f, [] {}},
        {"the same again", 1, 0.75f, [] {}},
        {"the part moved by something else", 1, 0.75f, [&] { wheel.setLocalPosition({1.0f, 2.0f, 3.0f}); }},
        {"the part turned by something else", 1, 0.0f, [&] { wheel.setLocalRotation(glm::angleAxis(1.0f, Vector3(0, 1, 0))); }},
        {"the next sample", 2, 0.0f, [] {}},
        {"past the end: the last sample", 7, 0.25f, [] {}},
        {"past the end again", 9, 0.5f, [] {}},
    };
    for (const auto& f : frames) {
        // Disturbs only the shown wheel. In the moved case sample and fraction are the same as the
        // frame before, so skipping work on those two alone would leave the wheel at (1, 2, 3).
        f.before();
        track.show(f.index, f.fraction, tree, shown);
        // The reference tree gets the whole sample every frame, with no memory of earlier ones.
        // The track has three samples, so indices 7 and 9 both mean the last, index 2.
        track.apply(f.index, f.fraction, whole);
        EXPECT_EQ(wheel.localPosition(), freshWheel.localPosition()) << f.what;
        EXPECT_EQ(wheel.localRotation(), freshWheel.localRotation()) << f.what;
        EXPECT_EQ(root.position(), fresh.position()) << f.what;
        EXPECT_EQ(root.rotation(), fresh.rotation()) << f.what;
    }
}

// The comparison is on the quantised poses, and the root's position must come back exactly even at
// sample 199, far from the origin. At 40 raw bytes a sample the track would take 8000 bytes, so
// the size bound below is 4000.
TEST(GhostFile, ReadsBackWhatItWrote) {
    const GhostTrack track = twoPartTrack(200);
    const std::string bytes = GhostFile::encode(track, "kestra_JS", "SportBike");
    std::string error;
    const std::optional<GhostTrack> back = GhostFile::decode(bytes, "kestra_JS", "SportBike", 0.02f, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->paths(), track.paths());
    EXPECT_TRUE(back->samePoses(track));
    ASSERT_EQ(back->samples(), 200u);
    EXPECT_EQ(back->rootPosition(199), track.rootPosition(199)); // the root's position exactly
    // Differences from the sample before pack small: well under the raw 12 + 2 * 14 bytes a sample.
    EXPECT_LT(bytes.size(), 200u * 40u / 2u);
}

// The expected messages fix the order of the checks: magic first, then version, then checksum, and
// only on an intact file the level, the bike and the step. A failed decode gives no track and says
// why in the error string.
TEST(GhostFile, ABadHeaderOrChecksumGivesNoGhost) {
    const std::string good = GhostFile::encode(twoPartTrack(50), "kestra_JS", "SportBike");
    auto flipped = [&](std::size_t at) {
        std::string b = good;
        // Flipping a single bit changes the byte whatever it held before.
        b[at] = static_cast<char>(b[at] ^ 0x40);
        return b;
    };
    std::string otherVersion = good;
    // The version byte follows the magic directly. The checksum is not recomputed here, so the
    // version must be checked before it for the message to name version 2.
    otherVersion[GhostFile::magic.size()] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        std::string level = "kestra_JS", bike = "SportBike";
        float step = 0.02f;
        const char* error;
    };
    const Case cases[] = {
        {"not a ghost at all", "hello, world", "kestra_JS", "SportBike", 0.02f, "not a ghost file"},
        {"magic damaged", flipped(2), "kestra_JS", "SportBike", 0.02f, "not a ghost file"},
        {"another version", otherVersion, "kestra_JS", "SportBike", 0.02f, "version 2"},
        {"a header byte changed", flipped(20), "kestra_JS", "SportBike", 0.02f, "checksum"},
        {"a sample byte changed", flipped(good.size() - 10), "kestra_JS", "SportBike", 0.02f, "checksum"},
        {"the checksum changed", flipped(good.size() - 1), "kestra_JS", "SportBike", 0.02f, "checksum"},
        {"cut short", good.substr(0, good.size() / 2), "kestra_JS", "SportBike", 0.02f, "checksum"},
        {"another level", good, "kestra_JS_chop", "SportBike", 0.02f, "not of kestra_JS_chop"},
        {"another bike", good, "kestra_JS", "ChopBike", 0.02f, "with SportBike"},
        {"another step", good, "kestra_JS", "SportBike", 0.01f, "at this step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The last three cases pass the undamaged bytes and vary only what the caller asks for.
        EXPECT_FALSE(GhostFile::decode(c.bytes, c.level, c.bike, c.step, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(StuntMeter, MeasuresAScriptedWheelieAndJump) {
    // 50 steps a second at 20 m/s: rolling, a 1 s wheelie, rolling, a 0.6 s jump, a
    // wheelie landing of 0.1 s, a crash with the front up (no stunt, and its slide's speed
    // is no top speed), rolling.
    struct Spell {
        int steps;
        bool front, rear, crashed;
        float kmh;
    };
    // At 0.02 s a step, 50 steps on the rear wheel are 1 s and 30 steps with both wheels up are
    // 0.6 s. The later 5-step wheelie is shorter and must not replace the first; the 100 crashed
    // steps would be a 2 s wheelie and a top speed of 200 if they counted.
    const Spell ride[] = {{25, true, true, false, 70}, {50, false, true, false, 80}, {10, true, true, false, 90},
                          {30, false, false, false, 110}, {5, false, true, false, 105}, {10, true, true, false, 100},
                          {100, false, true, true, 200}, {10, true, true, false, 60}};
    StuntMeter meter;
    Vector3 at(0.0f);
    for (const Spell& s : ride) {
        for (int i = 0; i < s.steps; ++i) {
            // 0.4 m a step is 20 m/s, whatever speed the spell reports, so the expected 110 can
            // only come from the reported speed.
            at.z += 0.4f;
            meter.step(step, s.front, s.rear, at, s.kmh, s.crashed);
        }
    }
    const StuntBests& b = meter.bests();
    EXPECT_NEAR(b.wheelieSeconds, 1.0, 1e-9);
    // 50 steps of 0.4 m make 20 m only if the distance starts from the position before the
    // wheelie's first step; measured from that step's own position it would be 19.6 m. The
    // tolerance is wider than for the seconds because the position adds up in floats.
    EXPECT_NEAR(b.wheelieMetres, 20.0, 1e-3);
    EXPECT_NEAR(b.airSeconds, 0.6, 1e-9);
    EXPECT_NEAR(b.airMetres, 12.0, 1e-3);
    EXPECT_FLOAT_EQ(b.topSpeedKmh, 110.0f);
    // The ride ends with both wheels down, so no wheelie is in progress.
    EXPECT_EQ(meter.wheelieNow(), 0.0);
}

} // namespace
