// The 3D start screen: the swing of the camera and the device, the three texts' rectangles,
// and a tap that loads the scene of the model under the pointer, and nothing otherwise.
#include "flow/startScript.h"
#include "flow_fixture.h"

#include "platform/core/content_error.h"
#include "platform/core/scene_loader.h"
#include "platform/ui/screen.h"
#include "platform/render/camera.h"

using namespace flow_test;

namespace {

// The camera at the origin looking along +z; the four models 10 m ahead in a row, the
// sport bike's collider on a child of its body (the name that counts is the body's). The
// targets are the scene's own: the billboard collides but is none of them, and one target
// names an object the scene does not have.
const char* kMenu = R"({"objects": [
    {"name": "marker"},
    {"name": "MenuCamera", "rotation": [0, 0, 0], "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"name": "Phone", "position": [0, 5, 10], "rotation": [0, 0, 0]},
    {"name": "bikeSport", "position": [-3, 0, 10], "components": [{"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "body", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
    {"name": "bikeChop", "position": [-1, 0, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "bikeMotard", "position": [1, 0, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "mobDevice", "position": [3, 0, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "billboard", "position": [0, -3, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
    {"name": "Start", "components": [{"type": "startScript", "menuCam": {"ref": "MenuCamera"},
                                      "mobileDevice": {"ref": "Phone"}, "targets": [
        {"object": "bikeSport", "scene": "kestra_JS", "bike": "SportBike"},
        {"object": "bikeChop", "scene": "kestra_JS_chop", "bike": "ChopBike"},
        {"object": "bikeMotard", "scene": "kestra_JS_motard", "bike": "Motocross"},
        {"object": "mobDevice", "scene": "kestra_JS_mobile", "bike": null},
        {"object": "nowhere", "scene": "kestra_JS_chop", "bike": "ChopBike"}]}]}]})";

const char* kEmpty = R"({"objects": []})";

class StartScreenTest : public FlowTest {
protected:
    StartScreenTest()
        : FlowTest({{"kestra_MainMenu", kMenu}, {"kestra_JS", kEmpty}, {"kestra_JS_chop", kEmpty},
                    {"kestra_JS_motard", kEmpty}, {"kestra_JS_mobile", kEmpty}}) {
        load(0);
    }
    startScript& start() { return *find("Start").GetComponent<startScript>(); }
    float cameraYaw() { return find("MenuCamera").transform().eulerAngles().y; }
    void setCameraYaw(float yaw) { find("MenuCamera").transform().setRotation(Rotation::Euler(0.0f, yaw, 0.0f)); }

    // Taps where a world point shows on the screen (the camera does not swing far enough
    // in a few frames to move a model off its pixel).
    void tapAt(Vector3 world) {
        const Transform& cam = find("MenuCamera").transform();
        const Vector3 local = glm::inverse(cam.rotation()) * (world - cam.position());
        const float half = std::tan(glm::radians(30.0f));
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        pad.pointer = {(local.x / local.z / (half * w / h) + 1.0f) * 0.5f * w, (local.y / local.z / half + 1.0f) * 0.5f * h};
        pad.pointerDown = true;
        frame();
        pad.pointerDown = false;
        frame();
    }
};

} // namespace

TEST_F(StartScreenTest, TappingAModelLoadsItsSceneAndOnlyThat) {
    struct Case {
        Vector3 at;
        const char* scene; // nullptr: the menu stays
        const char* bike;  // stored afterwards
    };
    const Case cases[] = {
        {{-1.0f, 0.0f, 10.0f}, "kestra_JS_chop", "ChopBike"},
        {{-3.0f, 0.0f, 10.0f}, "kestra_JS", "SportBike"},       // the collider's body carries the name
        {{1.0f, 0.0f, 10.0f}, "kestra_JS_motard", "Motocross"},
        {{3.0f, 0.0f, 10.0f}, "kestra_JS_mobile", "Motocross"}, // the phone keeps the stored bike
        {{0.0f, -3.0f, 10.0f}, nullptr, "Motocross"},           // another name
        {{0.0f, 3.0f, 10.0f}, nullptr, "Motocross"},            // empty space
    };
    for (const Case& c : cases) {
        load(0);
        tapAt(c.at);
        EXPECT_EQ(engine.activeScene()->name(), c.scene ? c.scene : "kestra_MainMenu")
            << c.at.x << " " << c.at.y;
        EXPECT_EQ(Settings::GetString("Bike"), c.bike) << c.at.x << " " << c.at.y;
    }
}

TEST(StartScreenTargets, ABadTargetRefusesTheSceneAtItsPath) {
    struct Case {
        const char* targets;
        const char* path; // JSON path the refusal names
    };
    const Case cases[] = {
        {R"([{"object": "bikeSport", "bike": "SportBike"}])", "/targets/0/scene"},
        {R"([{"object": "", "scene": "kestra_JS"}])", "/targets/0/object"},
        {R"([{"object": "a", "scene": "b"}, {"object": "c", "scene": "d", "bike": 3}])", "/targets/1/bike"},
        {R"([{"object": "a", "scene": "b", "bike": ""}])", "/targets/0/bike"},
        {R"([{"object": "a", "scene": "b", "level": 2}])", "/targets/0/level"},
        {R"({"object": "a", "scene": "b"})", "/targets"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"objects": [{"name": "Start", "components": [{"type": "startScript", "targets": )") +
                                 c.targets + "}]}]}";
        try {
            SceneLoader::loadText(text, "menu.json", "menu", 0, fs::temp_directory_path());
            ADD_FAILURE() << "accepted " << c.targets;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), "/objects/0/components/0" + std::string(c.path)) << e.what();
        }
    }
}

TEST_F(StartScreenTest, HoldingThePointerDownIsOneTapAndAMovedPointerDoesNotTap) {
    pad.pointer = {0.0f, 0.0f};
    pad.pointerDown = true;
    frame();
    // Still down, now moved over a model: only the frame it went down counts.
    const float w = static_cast<float>(Screen::width());
    pad.pointer = {w * 0.5f + (-1.0f / 10.0f) / (std::tan(glm::radians(30.0f)) * w / 720.0f) * w * 0.5f, 360.0f};
    frames(3);
    EXPECT_EQ(engine.activeScene()->name(), "kestra_MainMenu");
}

TEST_F(StartScreenTest, CameraAuthoredAtOneEightyTurnsForwardThenRocksAcrossZero) {
    setCameraYaw(180.0f);
    frames(60);
    EXPECT_NEAR(cameraYaw(), 180.25f, 0.01f) << "0.25 degrees a second, forward";
    EXPECT_FLOAT_EQ(start().cameraRate(), 0.25f);
    setCameraYaw(358.9f);
    // Forward past 359 to 0, on to 1, back to 359 and forward again: 20 s hold two sweeps,
    // and the yaw never leaves the two degrees around 0.
    int turns = 0;
    float last = start().cameraRate();
    for (int i = 0; i < 60 * 20; ++i) {
        frame();
        const float y = cameraYaw();
        EXPECT_TRUE(y >= 358.89f || y <= 1.01f) << y;
        if (HasFailure()) break;
        if (start().cameraRate() != last) ++turns;
        last = start().cameraRate();
    }
    EXPECT_EQ(turns, 2) << "one 2-degree sweep takes 8 s";
}

TEST_F(StartScreenTest, ACameraAtThreeTurnsBackAtOnceAndTheDeviceQuivers) {
    setCameraYaw(3.0f);
    frame();
    EXPECT_FLOAT_EQ(start().cameraRate(), -0.25f);
    frames(60);
    EXPECT_NEAR(cameraYaw(), 3.0f - 0.25f - 0.25f / 60.0f, 0.01f);

    // The phone, authored at 350, goes forward at 10.5 at once and from then on rocks at
    // plus or minus 10.5, turning several times a second once it passes 359.
    find("Phone").transform().setRotation(Rotation::Euler(0.0f, 350.0f, 0.0f));
    int turns = 0;
    float last = 0.0f;
    for (int i = 0; i < 120; ++i) {
        frame();
        EXPECT_EQ(std::abs(start().deviceRate()), 10.5f) << i;
        if (HasFailure()) break;
        if (last != 0.0f && start().deviceRate() != last) ++turns;
        last = start().deviceRate();
    }
    EXPECT_GE(turns, 4) << "about 0.19 s a sweep once past 359";
}

TEST_F(StartScreenTest, WithTimeStoppedNothingSwings) {
    setCameraYaw(180.0f);
    Time::setTimeScale(0.0f);
    const float phone = find("Phone").transform().eulerAngles().y;
    frames(60);
    EXPECT_FLOAT_EQ(cameraYaw(), 180.0f);
    EXPECT_FLOAT_EQ(find("Phone").transform().eulerAngles().y, phone);
}

TEST(StartScreenTexts, RowsFollowTheScreenCentredAndBelowTheBannerStrip) {
    const auto l = startScript::labels(1920, 1080);
    EXPECT_STREQ(l[0].text, "Welcome to");
    EXPECT_EQ(l[0].fontSize, 40);
    // 1080 div 20 = 54 would lie under the 81-pixel banner strip: the title rows move down
    // by 35 to 8 pixels under it, together (1080 div 7 = 154, not 154.3, + 35).
    EXPECT_FLOAT_EQ(l[0].y, 89.0f);
    EXPECT_STREQ(l[1].text, "VELOCORE RIDE SET");
    EXPECT_FLOAT_EQ(l[1].y, 189.0f);
    EXPECT_STREQ(l[2].text, "Choose your bike");
    EXPECT_EQ(l[2].fontSize, 30);
    EXPECT_NEAR(l[2].y, 981.82f, 0.01f) << "the bottom row stays where it was";
    for (const auto& label : l) {
        EXPECT_EQ(label.x, 0.0f) << label.text << ": each row spans the screen, its line centred in it";
        EXPECT_EQ(label.w, 1920.0f) << label.text;
    }
    // 719 div 20 = 35 and 719 div 7 = 102; the strip's bottom there is 53.9.
    const auto small = startScript::labels(1000, 719);
    EXPECT_NEAR(small[0].y, 61.925f, 0.01f);
    EXPECT_NEAR(small[1].y - small[0].y, 102.0f - 35.0f, 1e-4f);
}
