// Scene loading by index and by name: the load lands in the next frame and replaces the
// running scene; an index or name not in the build list is one log line and the running
// scene goes on. Quality levels: a level outside the list changes nothing.
#include "platform/core/core.h"
#include "platform/services/quality_settings.h"
#include "platform/services/scene_loading.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Three scenes, each with one object named after it; written before the engine reads them.
struct ThreeScenes {
    ThreeScenes() {
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "build.json") << R"({"scenes": ["menu", "level_a", "level_b"]})";
        for (const char* name : {"menu", "level_a", "level_b"}) {
            std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
                << R"({"objects": [{"name": "in_)" << name << R"("}]})";
        }
    }
    ~ThreeScenes() { fs::remove_all(dir); }
    fs::path dir = fs::temp_directory_path() / ("velocore_loading_" + std::to_string(::getpid()));
};

class SceneLoadingTest : public ::testing::Test {
protected:
    SceneLoadingTest() {
        Log::setEcho(false);
        engine.scenes().loadNow(0);
    }
    ~SceneLoadingTest() override { Log::setEcho(true); }

    ThreeScenes files;
    Engine engine{SceneManager::Config{files.dir}};
};

} // namespace

TEST_F(SceneLoadingTest, ByIndexAndByNameTheNewSceneReplacesTheOldInTheNextFrame) {
    Ref<GameObject> menuObject(GameObject::Find("in_menu"));
    SceneLoading::LoadScene(2);
    EXPECT_EQ(SceneLoading::activeSceneBuildIndex(), 0);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(SceneLoading::activeSceneBuildIndex(), 2);
    EXPECT_TRUE(GameObject::Find("in_level_b"));
    EXPECT_FALSE(menuObject) << "single-scene mode: nothing of the menu is left";

    SceneLoading::LoadScene("level_a");
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(SceneLoading::activeSceneBuildIndex(), 1);
    EXPECT_EQ(engine.activeScene()->name(), "level_a");
}

// Thrown, so the operation that asked for it fails (a script call or button reports it).
TEST_F(SceneLoadingTest, AnIndexOrNameNotInTheBuildIsRefusedAndTheSceneGoesOn) {
    struct Case {
        int index;          // used when name is null
        const char* name;
    };
    const Case cases[] = {{3, nullptr}, {-1, nullptr}, {0, "kestra_nowhere"}, {0, "Level_A"}, {0, ""}};
    for (const Case& c : cases) {
        LogCapture log;
        Ref<GameObject> menuObject(GameObject::Find("in_menu"));
        ASSERT_TRUE(menuObject);
        if (c.name) EXPECT_THROW(SceneLoading::LoadScene(c.name), std::out_of_range) << c.name;
        else EXPECT_THROW(SceneLoading::LoadScene(c.index), std::out_of_range) << c.index;
        engine.runFrame(1.0f / 60.0f);
        EXPECT_EQ(SceneLoading::activeSceneBuildIndex(), 0);
        EXPECT_TRUE(menuObject) << "the running scene was not reloaded";
    }
}

TEST(QualityLevelTest, ALevelOutsideTheListIsLoggedAndChangesNothing) {
    Settings::useMemory();
    Log::setEcho(false);
    QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    for (int bad : {3, -1, 100}) {
        LogCapture log;
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2) << bad;
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << bad;
    }
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(Settings::GetString("QualityLevel"), "0") << "kept in the settings store";
    Log::setEcho(true);
    Settings::useMemory();
}
