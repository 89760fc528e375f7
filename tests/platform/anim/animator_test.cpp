// The animator: two-bone IK reaching its goal with the elbow toward the hint,
// clip layers and the 2D blend, and bad clip and controller files refused.
#include "platform/anim/anim_module.h"
#include "platform/anim/animation_library.h"
#include "platform/anim/animator.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Pointers to the transforms of one two-bone arm. The objects belong to the scene passed to
// makeArm, so an Arm must not be used after that scene is gone.
struct Arm {
    Transform *shoulder, *elbow, *hand;
};

// Each joint is a child of the one before, so the arm hangs straight down with bones of 0.3 and
// 0.28 and a full reach of 0.58. The shoulder gets no position of its own, and the tests rely on
// it sitting at the world origin.
Arm makeArm(Scene& scene) {
    GameObject& s = scene.CreateObject("shoulder");
    GameObject& e = scene.CreateObject("elbow", &s.transform());
    e.transform().setLocalPosition({0, -0.3f, 0});
    GameObject& h = scene.CreateObject("hand", &e.transform());
    h.transform().setLocalPosition({0, -0.28f, 0});
    return {&s.transform(), &e.transform(), &h.transform()};
}

TEST(TwoBoneIK, ReachesAReachableGoalWithTheElbowTowardTheHint) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("ik");
    // The targets lie 0.45, about 0.41 and about 0.33 from the shoulder, all within the 0.58
    // reach. No hint is parallel to its target, because such a hint would have no sideways part to
    // compare the elbow with.
    const struct {
        Vector3 target, hint;
    } cases[] = {
        {{0.2f, -0.2f, 0.35f}, {0, -1, 0}},
        {{0.0f, 0.1f, 0.4f}, {1, 0, 0}},
        {{-0.3f, -0.1f, 0.1f}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        // A new arm for each case, so the solve starts from the straight pose and not from the
        // previous result.
        Arm arm = makeArm(scene);
        TwoBoneIK::solve(*arm.shoulder, *arm.elbow, *arm.hand, c.target, c.hint);
        EXPECT_LT(glm::distance(arm.hand->position(), c.target), 0.01f);
        // The elbow sits on the hint's side of the shoulder-to-hand line.
        const Vector3 n = glm::normalize(c.target);
        // Subtracting the part along n leaves the elbow's offset at right angles to the
        // shoulder-to-target line. The hint is reduced the same way, and a dot product above 0.99
        // means the two directions agree to within about 8 degrees.
        const Vector3 out = arm.elbow->position() - glm::dot(arm.elbow->position(), n) * n;
        const Vector3 hintOut = c.hint - glm::dot(c.hint, n) * n;
        EXPECT_GT(glm::dot(glm::normalize(out), glm::normalize(hintOut)), 0.99f);
        EXPECT_NEAR(glm::distance(arm.shoulder->position(), arm.elbow->position()), 0.3f, 1e-4f) << "bones keep length";
    }
    // Out of reach: straight toward the goal.
    Arm arm = makeArm(scene);
    // The goal is 2 away but the bones span 0.3 + 0.28 = 0.58, so the hand should stop at z =
    // 0.58.
    TwoBoneIK::solve(*arm.shoulder, *arm.elbow, *arm.hand, {0, 0, 2}, {0, -1, 0});
    EXPECT_NEAR(arm.hand->position().z, 0.58f, 1e-3f);
}

TEST(Animator, LayersBlendAndTheIKPassReachesTheGoal) {
    Engine engine;
    installAnimation(engine);
    Scene& scene = engine.scenes().createEmptyScene("anim");
    GameObject& root = scene.CreateObject("rig");
    // The rig stays inactive until the controller and the reacher's animator pointer are set
    // further down.
    root.SetActive(false);
    Arm arm = makeArm(scene);
    // The clips' track is named "shoulder", so the arm has to hang under the object that carries
    // the Animator.
    arm.shoulder->SetParent(&root.transform(), false);
    auto clip = [](float angle) {
        auto c = std::make_shared<AnimationClip>();
        // A single key at time 0 makes the clip a fixed pose, so the result does not depend on how
        // far playback has moved.
        c->tracks.push_back({"shoulder", {{0, Rotation::Euler(angle, 0, 0)}}, {}});
        return c;
    };
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"x", 0}, {"y", 0}};
    AnimatorLayer base;
    base.blendX = "x";
    base.blendY = "y";
    // Three poses along the x axis of the blend plane: -40 degrees at x = -1, 0 at the centre and
    // 40 at x = 1.
    base.blend = {{clip(0), {0, 0}}, {clip(40), {1, 0}}, {clip(-40), {-1, 0}}};
    base.ikPass = true;
    controller->layers.push_back(base);
    // Asks for the right hand at full weight from inside the IK callback, which the base layer's
    // ikPass turns on. The goal is read at every call, so the test can change it between frames.
    struct Reacher : Component {
        Animator* a = nullptr;
        Vector3 goal{0};
        void OnAnimatorIK(int) override {
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
            a->SetIKPosition(AvatarIKGoal::RightHand, goal);
        }
    };
    Animator& animator = root.AddComponent<Animator>();
    animator.controller = controller;
    Reacher& reacher = root.AddComponent<Reacher>();
    reacher.a = &animator;
    root.SetActive(true);

    // x = 0.5 with y left at 0 lies midway between the 0 and 40 degree clips, hence 20 degrees.
    // The arm bones are not yet assigned to the animator, so this frame shows the blend without IK
    // bending the shoulder.
    animator.SetFloat("x", 0.5f);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_NEAR(Rotation::ToEuler(arm.shoulder->localRotation()).x, 20.0f, 0.05f) << "half way along the blend";

    animator.rightUpperArm = arm.shoulder;
    animator.rightLowerArm = arm.elbow;
    animator.rightHand = arm.hand;
    // About 0.44 from the shoulder, so within reach. The rig stands at the origin, so the goal can
    // be compared with the hand's world position directly.
    reacher.goal = {0.1f, -0.3f, 0.3f};
    engine.runFrame(1.0f / 60.0f);
    EXPECT_LT(glm::distance(arm.hand->position(), reacher.goal), 0.01f);
}

// Gives each test a temporary content folder with clips and controllers subfolders and one valid
// clip, good.json, for controllers to refer to. A rotation key there is four numbers: the time,
// then three angles.
class BadFiles : public ::testing::Test {
protected:
    BadFiles() {
        std::filesystem::create_directories(dir / "clips");
        std::filesystem::create_directories(dir / "controllers");
        write("clips/good.json", R"({"length": 1, "tracks": {"a": {"rotation": [[0, 0, 0, 0]]}}})");
    }
    ~BadFiles() override {
        std::filesystem::remove_all(dir);
        // The library is static and outlives the fixture, so it is told to forget what was loaded
        // from the deleted folder.
        AnimationLibrary::forget();
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // The process id keeps test runs in parallel processes out of each other's folder. As a member
    // initialiser it is set before the constructor body creates the directories.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velocore_anim_" + std::to_string(::getpid()));
};

TEST_F(BadFiles, AreRefusedWithFilePathAndWhatWasExpected) {
    // Each row sets either clip or controller and leaves the other null. file is relative to the
    // temporary folder, and path is the JSON path the error must name.
    const struct {
        const char* clip;
        const char* controller;
        const char* file;
        const char* path;
    } cases[] = {
        {R"({"length": 0, "tracks": {}})", nullptr, "clips/bad.json", "/length"},
        {R"({"length": 1e400, "tracks": {}})", nullptr, "clips/bad.json", "/length"},
        {R"({"length": 1, "tracks": {"a": {"rotation": [[0, 1, 2]]}}})", nullptr, "clips/bad.json", "/tracks/a/rotation/0"},
        {R"({"length": 1, "tracks": {"a": {"rotation": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}}})", nullptr, "clips/bad.json",
         "/tracks/a/rotation/1/0"},
        {R"({"length": 1, "tracks": {}, "speed": 2})", nullptr, "clips/bad.json", "/speed"},
        // Finite in JSON, infinite as a float: the whole skeleton would turn NaN.
        {R"({"length": 1e39, "tracks": {}})", nullptr, "clips/bad.json", "/length"},
        {R"({"length": 1, "tracks": {"a": {"rotation": [[0, 1e39, 0, 0]]}}})", nullptr, "clips/bad.json",
         "/tracks/a/rotation/0/1"},
        // Each a float, but two keys (or two layers) blended overflow.
        {R"({"length": 1, "tracks": {"a": {"position": [[0, 3e38, 0, 0], [1, -3e38, 0, 0]]}}})", nullptr,
         "clips/bad.json", "/tracks/a/position/0/1"},
        {nullptr, R"({"parameters": {"x": 1e39}, "layers": [{"clip": "good"}]})", "controllers/c.json", "/parameters/x"},
        {nullptr, R"({"parameters": {"x": 1e30}, "layers": [{"clip": "good"}]})", "controllers/c.json", "/parameters/x"},
        {nullptr, R"({"parameters": {"x": 0, "y": 0}, "layers": [{"blend": {"x": "x", "y": "y", "clips": [{"clip": "good", "at": [0, 2e38]}]}}]})",
         "controllers/c.json", "/layers/0/blend/clips/0/at/1"},
        {nullptr, R"({"layers": [{"clip": "missing"}]})", "controllers/c.json", "/layers/0/clip"},
        {nullptr, R"({"layers": [{"clip": "../good"}]})", "controllers/c.json", "/layers/0/clip"},
        {nullptr, R"({"parameters": {"x": 0}, "layers": [{"blend": {"x": "x", "y": "nope", "clips": []}}]})",
         "controllers/c.json", "/layers/0/blend/y"},
        {nullptr, R"({"layers": [{"clip": "good", "blending": "mix"}]})", "controllers/c.json", "/layers/0/blending"},
        {nullptr, R"({"layers": [{"clip": "bad"}]})", "clips/bad.json", "/length"},
    };
    for (const auto& c : cases) {
        // The cases reuse the names "bad" and "c", so the library must forget earlier loads before
        // each one.
        AnimationLibrary::forget();
        // Controller rows get a bad.json with length -1. It matters in the last row, whose
        // controller refers to "bad": the error must name the clip's file and /length, not the
        // controller that led there.
        write("clips/bad.json", c.clip ? c.clip : R"({"length": -1, "tracks": {}})");
        try {
            if (c.controller) {
                write("controllers/c.json", c.controller);
                AnimationLibrary::controller("c", dir);
            } else {
                AnimationLibrary::clip("bad", dir);
            }
            // Reached if the loader threw nothing. An exception of another type is not caught here
            // and fails the test too.
            ADD_FAILURE() << "accepted " << (c.clip ? c.clip : c.controller);
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), (dir / c.file).string()) << e.what();
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_FALSE(e.expected().empty());
        }
    }
    EXPECT_THROW(AnimationLibrary::controller("no_such", dir), ContentError);
    // The valid clip from the same folder still loads, so the refusals above come from the file
    // contents and not from the folder set-up.
    EXPECT_NO_THROW(AnimationLibrary::clip("good", dir));
}

TEST(ShippedRider, ControllersAndClipsLoad) {
    for (const char* name : {"rider_sport", "rider_motocross", "rider_chopper"}) {
        auto c = AnimationLibrary::controller(name, VELOCORE_CONTENT_DIR);
        // An ASSERT, because layers[0] is read next. A failure here ends the test, leaving the
        // remaining riders unchecked.
        ASSERT_GE(c->layers.size(), 4u) << name;
        EXPECT_TRUE(c->layers[0].ikPass);
        for (const char* p : {"lean", "moveAlong", "reverseSpeed"}) EXPECT_GE(c->parameterIndex(p), 0) << name << p;
    }
}

} // namespace
