// Bike spawning: the stored choice picks the template, the copy stands at the spawn
// point, the chase camera has its target before its own set-up; ChangeTheCC by name.
#include "bike/pro_bike5.h"
#include "camera/camSwitcher.h"
#include "flow/GameManager.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Each template's root is "rigid_bike", as in the game; a child tells them apart.
std::string bikeTemplate(const std::string& tag) {
    return R"({"root": {"name": "rigid_bike", "children": [{"name": ")" + tag + R"("}]}})";
}

// A level as the game has it: the camera rig comes first in the file, so its Awake runs
// before the spawn but its Start, which reads the target, after.
struct LevelFiles {
    LevelFiles() : dir(fs::temp_directory_path() / ("velocore_gm_" + std::to_string(::getpid()))) {
        write(dir / "build.json", R"({"scenes": ["level"]})");
        write(dir / "scenes/level.json", R"({"objects": [
            {"name": "gameScenario", "components": [{"type": "controlHub"}]},
            {"name": "CameraRig", "components": [{"type": "camSwitcher",
                "backCamera": {"ref": "CameraRig/BackCamera"}, "aroundCamera": {"ref": "CameraRig/AroundCamera"}}],
             "children": [{"name": "BackCamera", "components": [{"type": "Camera"}]},
                          {"name": "AroundCamera", "components": [{"type": "Camera"}]}]},
            {"name": "spawn", "position": [3, 1, -11], "rotation": [0, 90, 0]},
            {"name": "GameManager", "components": [{"type": "GameManager",
                "motocross": {"template": "moto"}, "sportBike": {"template": "sport"},
                "chopBike": {"template": "chop"}, "insPoint": {"ref": "spawn"}, "camRef": {"ref": "CameraRig"}}]}]})");
        write(dir / "templates/moto.json", bikeTemplate("is_moto"));
        write(dir / "templates/sport.json", R"({"root": {"name": "rigid_bike",
            "components": [{"type": "pro_bike5", "airRes": 2}], "children": [{"name": "is_sport"}]}})");
        write(dir / "templates/chop.json", bikeTemplate("is_chop"));
    }
    ~LevelFiles() { fs::remove_all(dir); }
    fs::path dir;
};

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() { Settings::useMemory(); }
    ~GameManagerTest() override { Settings::useMemory(); }

    LevelFiles files;
    Engine engine{SceneManager::Config{files.dir}};
};

} // namespace

TEST_F(GameManagerTest, StoredChoicePicksTheTemplateExactlyAndAnythingElseIsTheSportBike) {
    struct Case {
        const char* stored; // nullptr: never written
        const char* child;
    };
    const Case cases[] = {
        {nullptr, "is_sport"},       // first start of the game
        {"Motocross", "is_moto"},
        {"SportBike", "is_sport"},
        {"ChopBike", "is_chop"},
        {"motocross", "is_sport"},   // letter case counts
        {"ChopBike ", "is_sport"},   // so does spacing
        {"", "is_sport"},
    };
    for (const Case& c : cases) {
        Settings::useMemory();
        if (c.stored) Settings::SetString("Bike", c.stored);
        engine.scenes().loadNow(0);
        Scene& scene = *engine.activeScene();
        GameObject* bike = scene.Find("rigid_bike(Clone)");
        ASSERT_NE(bike, nullptr) << (c.stored ? c.stored : "(none)");
        EXPECT_NE(bike->transform().Find(c.child), nullptr) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(bike->transform().parent(), nullptr);
    }
}

TEST_F(GameManagerTest, BikeStandsAtTheSpawnPointFacingItsWayAndIsTheCamerasTargetAtItsSetUp) {
    Settings::SetString("Bike", "ChopBike");
    LogCapture log;
    engine.scenes().loadNow(0);
    engine.runFrame(1.0f / 60.0f);

    Scene& scene = *engine.activeScene();
    GameObject* bike = scene.Find("rigid_bike(Clone)");
    ASSERT_NE(bike, nullptr);
    EXPECT_NE(bike->transform().Find("is_chop"), nullptr);
    const Vector3 p = bike->transform().position();
    EXPECT_NEAR(glm::length(p - Vector3(3, 1, -11)), 0.0f, 1e-5f);
    EXPECT_NEAR(bike->transform().eulerAngles().y, 90.0f, 1e-3f);

    camSwitcher* cam = scene.Find("CameraRig")->GetComponent<camSwitcher>();
    EXPECT_EQ(cam->cameraTarget.get(), &bike->transform());
    for (const LogLine& line : log.lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text; // the camera's Start found its target
    }
}

TEST_F(GameManagerTest, ChangeTheCCSetsAirResOfTheBikeInPlayAndIsCallableByName) {
    engine.scenes().loadNow(0); // nothing stored: the sport bike, which carries a pro_bike5 here
    Scene& scene = *engine.activeScene();
    pro_bike5* bike = scene.Find("rigid_bike(Clone)")->GetComponent<pro_bike5>();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->airRes, 2.0f);

    EXPECT_TRUE(engine.callOperation("GameManager", "GameManager", "ChangeTheCC", std::string("0.5")));
    EXPECT_EQ(bike->airRes, 0.5f);
    scene.Find("GameManager")->GetComponent<GameManager>()->ChangeTheCC(0.0f);
    EXPECT_EQ(bike->airRes, 0.0f) << "0 turns the speed-dependent drag off";

    // With the bike gone there is nothing to change, and nothing fails.
    scene.DestroyImmediate(*scene.Find("rigid_bike(Clone)"));
    EXPECT_TRUE(engine.callOperation("GameManager", "GameManager", "ChangeTheCC", std::string("3")));
}
