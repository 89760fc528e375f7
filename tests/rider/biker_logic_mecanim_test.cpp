// The rider on a small rig built in code: the input approach and its neutral return,
// the speed layers and reverse playback, the IK goals it sets, the ragdoll launch
// (one per crash, posed like the rider at that moment) and the restart.
#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "rider/biker_logic_mecanim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace platform;

namespace {

// Expected values below are written in this step, so a rate of 6 per second moves a value by 6/60
// = 0.1 in one frame.
constexpr float kDt = 1.0f / 60.0f;

// The order of the names sets the layer indices. The tests address the reverse layer as 2 and the
// standstill layer as 3, so a layer added or moved here means changing those numbers too.
std::shared_ptr<AnimatorController> riderController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"lean", 0}, {"moveAlong", 0}, {"reverseSpeed", 0}};
    auto empty = std::make_shared<AnimationClip>();
    for (const char* name : {"base", "breathing", "reverse", "standstill"}) {
        AnimatorLayer l;
        l.name = name;
        l.clip = empty;
        l.defaultWeight = 0.5f; // so the tests see which weights the rider writes
        // Just the base layer asks for an IK pass; the IK test relies on this when it expects one
        // call a frame.
        l.ikPass = std::string(name) == "base";
        c->layers.push_back(l);
    }
    return c;
}

// The bones of `paths` (and every bone on their way) below `root`.
void buildBones(Scene& scene, Transform& root, bool inTemplate, bool skipHead = false) {
    // Paths share their upper bones. Each segment is looked up under its parent first and created
    // only if missing, so a shared bone exists once and keeps the offset it was given.
    for (std::string_view path : biker_logic_mecanim::ragdollBones) {
        if (skipHead && path.ends_with("CATRigHead")) continue;
        Transform* at = &root;
        size_t start = 0;
        while (start <= path.size()) {
            // For the last segment find returns npos, which the min turns into the path's length.
            // Unclamped, slash + 1 would wrap to 0 and the walk would start over. For "a/b" start
            // goes 0, 2, 4, and 4 is past the length 3, so the loop ends.
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name(path.substr(start, slash - start));
            Transform* next = at->Find(name);
            if (!next) {
                next = inTemplate ? &scene.createTemplateChild(at->gameObject(), name).transform()
                                  : &scene.CreateObject(name, at).transform();
                next->setLocalPosition({0, 0.1f, 0});
            }
            at = next;
            start = slash + 1;
        }
    }
}

// A bike root with a body and a (disabled) pro_bike5, the sway proxy, a grip and a look
// point, the rider with an animator and the eleven bones, and the ragdoll template.
struct RiderWorld {
    explicit RiderWorld(bool withRagdoll = true, bool skipRiderHead = false) {
        // These two are class-wide and outlive an engine, so a value left by an earlier test would
        // otherwise decide the first frame of this one.
        pro_bike5::isReverseOn = false;
        pro_bike5::bikeSpeed = 0.0f;
        installAnimation(engine);
        scene = &engine.scenes().createEmptyScene("rider");
        hub = &scene->CreateObject("gameScenario").AddComponent<controlHub>();

        // The name matters: a bike called plain "rigid_bike" does not throw its rider, as a test
        // below shows.
        bikeRoot = &scene->CreateObject("rigid_bike(Clone)");
        // The bike stays inactive while its children, components and references are put together,
        // and is switched on as the last step, so nothing under it runs half wired.
        bikeRoot->SetActive(false);
        body = &bikeRoot->AddComponent<Rigidbody>();
        bike = &bikeRoot->AddComponent<pro_bike5>();
        bike->setEnabled(false); // only its published state matters here
        proxy = &scene->CreateObject("fakeCharPhysJoint", &bikeRoot->transform());
        grip = &scene->CreateObject("grip_r", &bikeRoot->transform()).transform();
        grip->setLocalPosition({0.3f, 0.8f, 0.5f});
        look = &scene->CreateObject("camPoint", &bikeRoot->transform()).transform();
        look->setLocalPosition({0, 1, 7});

        rider = &scene->CreateObject("rider", &bikeRoot->transform());
        animator = &rider->AddComponent<Animator>();
        animator->controller = riderController();
        buildBones(*scene, rider->transform(), false, skipRiderHead);
        logic = &rider->AddComponent<biker_logic_mecanim>();
        logic->fakeCharPhysJoint = &proxy->transform();
        logic->bikeRideOn = bikeRoot;
        logic->camPoint = look;
        logic->IK_rightHandTarget = grip;

        GameObject& ragdoll = scene->createTemplate("StreetDriverSkin3", "StreetDriverSkin3");
        // The template gets its full set of bones even when the rider's head is skipped, so in
        // that case the two skeletons differ by the rider's missing bone.
        buildBones(*scene, ragdoll.transform(), true);
        // Without a ragdoll the template still exists in the scene; what is missing is the rider's
        // reference to it.
        if (withRagdoll) logic->ragDoll = &ragdoll;
        bikeRoot->SetActive(true);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kDt);
    }
    float lean() const { return animator->GetFloat("lean"); }
    float moveAlong() const { return animator->GetFloat("moveAlong"); }
    // Counts copies by their clone name. Objects already marked for destruction can still be in
    // the scene's list, so they are left out, and so are empty slots.
    int ragdollCopies() const {
        int n = 0;
        for (const auto& o : scene->objects()) {
            if (o && !o->isDestroyPending() && o->name() == "StreetDriverSkin3(Clone)") ++n;
        }
        return n;
    }
    GameObject& skeleton() const { return rider->transform().Find("CATRigHub001")->gameObject(); }
    // Takes an index into ragdollBones, the same list the template is built from, so one index
    // names the matching bone on rider and copy. The bone must exist, because the result of Find
    // is dereferenced unchecked.
    Transform& riderBone(size_t i) const { return *rider->transform().Find(biker_logic_mecanim::ragdollBones[i]); }
    // Takes km/h and sets m/s along +z: 7.5 km/h becomes about 2.08 m/s. It leaves the published
    // bikeSpeed alone, which tests set separately because the disabled bike does not update it.
    void driveAt(float kmh) { body->setVelocity({0, 0, kmh / 3.6f}); }

    // The engine owns the scene and its objects; the pointers below only borrow them and are good
    // no longer than it lives.
    Engine engine;
    Scene* scene = nullptr;
    controlHub* hub = nullptr;
    GameObject* bikeRoot = nullptr;
    Rigidbody* body = nullptr;
    pro_bike5* bike = nullptr;
    GameObject* proxy = nullptr;
    Transform* grip = nullptr;
    Transform* look = nullptr;
    GameObject* rider = nullptr;
    Animator* animator = nullptr;
    biker_logic_mecanim* logic = nullptr;
};

// The test framework builds a new fixture for each test, so each one starts with its own engine,
// scene and rider.
class RiderTest : public ::testing::Test, public RiderWorld {};

// One stage of input, held for `frames` frames. Fields left out are zero, so {} means one frame
// with everything released.
struct Input {
    float horizontal = 0, vertical = 0, horizontalShift = 0, verticalShift = 0;
    int frames = 1;
};
// The expected lean and moveAlong are those after the last stage; values in between are not
// checked.
struct ApproachCase {
    const char* what;
    std::vector<Input> inputs;
    float lean, moveAlong;
};

TEST(RiderInput, InputApproachAndNeutralReturn) {
    // Worked rows: released from 0.5, lean ends at 0.5 - 0.1 = 0.4. Released from 0.05, a step of
    // 0.1 overshoots to -0.05 and a second one brings it back to 0.05. Steering 1 against mass
    // shift -1 adds 8/60 and then takes off 6/60, leaving about 0.033.
    const ApproachCase cases[] = {
        {"full left steering reaches -1; easing to -0.3 leaves it there", {{-1, 0, 0, 0, 60}, {-0.3f}}, -1, 0},
        {"from -0.9 an input of -0.3 lands on it in one frame", {{-0.9f, 0, 0, 0, 60}, {-0.3f}}, -0.3f, 0},
        {"released from 0.5 it drifts back at 6 per second", {{0.5f, 0, 0, 0, 60}, {}}, 0.5f - 6 * kDt, 0},
        {"a tiny input is taken at once", {{0.001f}}, 0.001f, 0},
        {"within one step of 0 the return crosses and comes back (no snap)", {{0.05f, 0, 0, 0, 60}, {}}, 0.05f, 0},
        {"throttle 0.5 from rest: 0.5 after 1/6 s", {{0, 0.5f, 0, 0, 10}}, 0, 0.5f},
        {"throttle 0.5 held: stays at 0.5", {{0, 0.5f, 0, 0, 40}}, 0, 0.5f},
        {"throttle 0.5 from rest: one frame is 3 per second", {{0, 0.5f, 0, 0, 1}}, 0, 3 * kDt},
        {"braking drives moveAlong back", {{0, -1, 0, 0, 60}}, 0, -1},
        {"the sideways mass shift has the last word on lean", {{1, 0, -1, 0}}, 8 * kDt - 6 * kDt, 0},
        {"mass shift forward with the throttle released", {{0, 0, 0, 1, 60}}, 0, 1},
        {"released throttle from 0.5 drifts back at 2 per second", {{0, 0.5f, 0, 0, 30}, {}}, 0, 0.5f - 2 * kDt},
    };
    for (const ApproachCase& c : cases) {
        // A new world for each row, as lean and moveAlong carry over from frame to frame. The
        // stages within a row share it on purpose, so the second starts where the first ended.
        RiderWorld w;
        for (const Input& in : c.inputs) {
            w.hub->Horizontal = in.horizontal;
            w.hub->Vertical = in.vertical;
            w.hub->HorizontalMassShift = in.horizontalShift;
            w.hub->VerticalMassShift = in.verticalShift;
            w.frames(in.frames);
        }
        EXPECT_NEAR(w.lean(), c.lean, 1e-5f) << c.what;
        EXPECT_NEAR(w.moveAlong(), c.moveAlong, 1e-5f) << c.what;
    }
}

TEST_F(RiderTest, BodyCopiesTheSwayProxy) {
    // The x angles keep well away from 90 degrees, where different Euler triples describe the same
    // rotation and a comparison axis by axis would mean nothing.
    const Vector3 cases[] = {{5, 0, 350}, {0, 12, 0}, {355, 340, 8}, {30, 200, 45}};
    for (const Vector3& angles : cases) {
        proxy->transform().setLocalEulerAngles(angles);
        frames(1);
        const Vector3 e = rider->transform().localEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            // Compared as the shortest turn, so that 355 and -5 count as equal.
            EXPECT_NEAR(Mathf::DeltaAngle(e[axis], angles[axis]), 0.0f, 1e-3f) << "axis " << axis << " of "
                                                                                 << angles.x << " " << angles.y << " " << angles.z;
        }
    }
}

// The steps build on each other: several checks are about a weight or speed left over from the
// step before, so their order matters. Out of reverse the expected standstill weight is 1 - speed
// / 15, which gives 1 at rest, 0.5 at 7.5 km/h and 0 at 15.
TEST_F(RiderTest, SpeedLayersAtTheFifteenKmhLineAndReversePlayback) {
    frames(1);
    EXPECT_EQ(animator->GetLayerWeight(2), 0.0f) << "set-up switches the reverse layer off";
    EXPECT_NEAR(animator->GetLayerWeight(3), 1.0f, 1e-6f) << "at rest the standstill layer is full";

    driveAt(7.5f);
    frames(1);
    EXPECT_NEAR(animator->GetLayerWeight(3), 0.5f, 1e-6f);

    // Reversing slowly: the reverse layer plays at a third of the bike's speed, at most 1.
    pro_bike5::isReverseOn = true;
    pro_bike5::bikeSpeed = 1.5f;
    driveAt(1.5f);
    frames(1);
    EXPECT_EQ(animator->GetLayerWeight(2), 1.0f);
    EXPECT_NEAR(animator->GetFloat("reverseSpeed"), 0.5f, 1e-6f);
    EXPECT_NEAR(animator->speed(), 0.5f, 1e-6f);
    // Out of reverse, 1.5 km/h would give 1 - 1.5 / 15 = 0.9; finding 0.5 shows that the weight is
    // not written while reversing.
    EXPECT_NEAR(animator->GetLayerWeight(3), 0.5f, 1e-6f) << "the standstill layer keeps its weight";
    pro_bike5::bikeSpeed = 6.0f;
    driveAt(6.0f);
    frames(1);
    EXPECT_NEAR(animator->GetFloat("reverseSpeed"), 2.0f, 1e-6f) << "the parameter is not clamped";
    EXPECT_EQ(animator->speed(), 1.0f) << "the playback speed is";

    // Reverse ended below 15 km/h: layer and playback speed stay as they were.
    pro_bike5::isReverseOn = false;
    pro_bike5::bikeSpeed = 15.0f;
    driveAt(15.0f);
    frames(1);
    EXPECT_EQ(animator->GetLayerWeight(2), 1.0f);
    EXPECT_EQ(animator->speed(), 1.0f);
    EXPECT_NEAR(animator->GetLayerWeight(3), 0.0f, 1e-6f) << "15.0 km/h still counts as slow";
    // The speed is already 1 here, so a different value is planted to show that the rider really
    // writes it back above the line.
    animator->setSpeed(0.25f);
    driveAt(15.1f);
    frames(1);
    EXPECT_EQ(animator->GetLayerWeight(2), 0.0f) << "15.1 km/h switches reverse off";
    EXPECT_EQ(animator->speed(), 1.0f);
    EXPECT_EQ(animator->GetFloat("reverseSpeed"), 0.0f);
}

TEST_F(RiderTest, StandstillLayerOnlyWhileTheBikeIsUpright) {
    const struct {
        // The limit is 10 degrees either way, with 10 itself still upright. Angles just below 360
        // are small negative leans: 350.01 is -9.99 and passes, 349.5 is -10.5 and does not.
        Vector3 euler;
        bool upright;
    } cases[] = {{{0, 0, 10}, true}, {{10, 0, 0}, true}, {{350.01f, 0, 0}, true}, {{0, 0, 10.5f}, false}, {{349.5f, 0, 0}, false}};
    for (const auto& c : cases) {
        // Planted before each case: a leaning bike must leave 0.25 standing, while an upright one
        // at rest overwrites it with 1.
        animator->SetLayerWeight(3, 0.25f);
        bikeRoot->transform().setLocalEulerAngles(c.euler);
        frames(1);
        EXPECT_NEAR(animator->GetLayerWeight(3), c.upright ? 1.0f : 0.25f, 1e-4f)
            << c.euler.x << " " << c.euler.z;
    }
}

TEST_F(RiderTest, OneRagdollPerCrashPosedLikeTheRider) {
    riderBone(4).setLocalRotation(Rotation::Euler(30, 0, 0));
    bike->crashed = true;
    // The crash flag stays set for all five frames, so one copy at the end means that the throw
    // happens once per crash and not once per frame.
    frames(5);
    EXPECT_EQ(ragdollCopies(), 1);
    EXPECT_FALSE(skeleton().activeSelf());
    GameObject* copy = scene->Find("StreetDriverSkin3(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->transform().position().y, rider->transform().position().y, 1e-5f);
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign is dropped because q and -q are the same rotation. A match gives 1; the poses at 30
    // and -40 degrees would give cos 35 = 0.82. `copy` is captured by reference, so the second
    // crash checks the new copy.
    auto posedAs = [&](const Quaternion& q) {
        return std::abs(glm::dot(copy->transform().Find(biker_logic_mecanim::ragdollBones[4])->localRotation(), q));
    };
    EXPECT_NEAR(posedAs(Rotation::Euler(30, 0, 0)), 1.0f, 1e-5f);

    // Restart held for a few frames with the crash over: the copy goes, the rider comes back.
    bike->crashed = false;
    hub->restartBike = true;
    frames(3);
    hub->restartBike = false;
    EXPECT_EQ(ragdollCopies(), 0);
    EXPECT_TRUE(skeleton().activeSelf());

    // A second crash poses the new copy like the rider now, not at the first crash.
    riderBone(4).setLocalRotation(Rotation::Euler(-40, 0, 0));
    bike->crashed = true;
    frames(2);
    ASSERT_EQ(ragdollCopies(), 1);
    // The first copy went with the restart, so the old pointer must not be used again.
    copy = scene->Find("StreetDriverSkin3(Clone)");
    EXPECT_NEAR(posedAs(Rotation::Euler(-40, 0, 0)), 1.0f, 1e-5f);
}

TEST_F(RiderTest, RestartWhileTheBikeStillReportsACrashThrowsNoNewRagdoll) {
    bike->crashed = true;
    frames(1);
    ASSERT_EQ(ragdollCopies(), 1);
    hub->restartBike = true;
    // The bike's restart comes with its next fixed step; until then the rider stays on.
    frames(1);
    EXPECT_EQ(ragdollCopies(), 0);
    EXPECT_TRUE(skeleton().activeSelf());
    // The crash flag is cleared while the restart is still requested. Releasing the request first
    // would leave a frame with a crash and no request, which throws a ragdoll, as the last step
    // here shows.
    bike->crashed = false;
    frames(1);
    hub->restartBike = false;
    frames(2);
    EXPECT_EQ(ragdollCopies(), 0);
    EXPECT_TRUE(skeleton().activeSelf());
    // A crash that outlasts the restart request throws the rider again.
    bike->crashed = true;
    frames(1);
    EXPECT_EQ(ragdollCopies(), 1);
}

TEST_F(RiderTest, OnlyTheBikeInPlayThrowsItsRider) {
    // Apart from the dropped "(Clone)" the set-up is that of the crash tests, so the name alone
    // makes the difference.
    bikeRoot->setName("rigid_bike");
    bike->crashed = true;
    frames(3);
    EXPECT_EQ(ragdollCopies(), 0);
    EXPECT_TRUE(skeleton().activeSelf());
}

TEST_F(RiderTest, IKPassHoldsTheGripAndLooksAtHalfWeight) {
    // Sits on the same object as the animator and counts its IK callbacks. One frame over four
    // layers must give one call.
    struct Spy : Component {
        int calls = 0;
        void OnAnimatorIK(int) override { ++calls; }
    };
    Spy& spy = rider->AddComponent<Spy>();
    frames(1);
    EXPECT_EQ(spy.calls, 1) << "one IK pass a frame, on the layer that asks for it";
}

class RiderWithoutRagdollTest : public ::testing::Test, public RiderWorld {
protected:
    RiderWithoutRagdollTest() : RiderWorld(false) {}
};

TEST_F(RiderWithoutRagdollTest, MissingTemplateSwitchesTheSkeletonOffAndRetriesUntilARestart) {
    LogCapture log;
    bike->crashed = true;
    frames(3);
    EXPECT_EQ(ragdollCopies(), 0);
    // The skeleton goes off although no copy takes its place.
    EXPECT_FALSE(skeleton().activeSelf());
    hub->restartBike = true;
    bike->crashed = false;
    frames(1);
    EXPECT_TRUE(skeleton().activeSelf());
}

class RiderMissingBoneTest : public ::testing::Test, public RiderWorld {
protected:
    RiderMissingBoneTest() : RiderWorld(true, true) {}
};

// Unlike a missing template, a bone the rider lacks stops the whole switch: no copy appears and
// the skeleton stays on.
TEST_F(RiderMissingBoneTest, MissingBoneChangesNothing) {
    LogCapture log;
    bike->crashed = true;
    frames(3);
    EXPECT_EQ(ragdollCopies(), 0);
    EXPECT_TRUE(skeleton().activeSelf());
}

} // namespace
