// Scene and template files: loading by name and index, the moment a load
// completes, templates, and bad files that must change nothing.
#include "test_components.h"

#include "platform/core/content_error.h"
#include "platform/core/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Replaces the file if it exists. The stream is a temporary, closed at the end of its statement,
// so the text is on disk before the caller goes on to load it.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A content folder of its own: a menu, a level with a template, and a file the cases overwrite.
fs::path makeContent() {
    // The process id keeps test processes that run at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("velocore_scene_files_" + std::to_string(::getpid()));
    // The order here gives the build indices the tests load by: menu 0, level 1, broken 2.
    write(dir / "build.json", R"({"scenes": ["menu", "level", "broken"]})");
    write(dir / "scenes/menu.json", R"({"objects": [{"name": "menuRoot"}]})");
    write(dir / "scenes/level.json", R"({"doc": "a level", "objects": [
            {"name": "holder", "components": [{"type": "Recorder", "label": "holder",
                                               "buddy": {"template": "thing"}}]},
            {"name": "a", "children": [{"name": "b", "active": false}]},
            {"name": "pointer", "components": [{"type": "Recorder", "buddy": {"ref": "a/b"}}]}]})");
    write(dir / "scenes/broken.json", R"({"objects": [{"name": 5}]})");
    // The part's reference "." means the root of its template, which is what lets a test check
    // that a copy's part points at the copy's own root.
    write(dir / "templates/thing.json", R"({"root": {"name": "thing", "children": [
            {"name": "part", "components": [{"type": "Recorder", "label": "part", "buddy": {"ref": "."},
                                             "number": 2.5}]}]}})");
    return dir;
}

// One object holding `levels` - 1 generations of only children.
std::string nestedObjects(int levels) {
    // Each round of the first loop opens an object and its list of children, each round of the
    // second closes one such pair, and the last "]}" closes the outer list and the document. The
    // innermost object has an empty list of children.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
}

// The JSON path of the object at the given depth. The loop starts at 1 because "/objects/0" is
// already the first level: 3 gives "/objects/0/children/0/children/0".
std::string childPath(int levels) {
    std::string path = "/objects/0";
    for (int i = 1; i < levels; ++i) path += "/children/0";
    return path;
}

// Gives each test a content folder on disk and an engine reading from it. The folder is declared
// before the engine because the engine's configuration needs the path, and the files must be there
// when the engine is built, since it reads the build list then.
class SceneFiles : public ::testing::Test {
protected:
    ~SceneFiles() override { fs::remove_all(dir); }

    fs::path dir = makeContent();
    Engine engine{SceneManager::Config{dir}};
};

} // namespace

TEST_F(SceneFiles, LoadCompletesAtTheStartOfTheNextFrameAndReplacesTheOldScene) {
    engine.scenes().loadNow(0);
    // A handle and not a pointer, because the test must ask about this object after its scene has
    // been replaced.
    Ref<GameObject> menuRoot(engine.activeScene()->Find("menuRoot"));
    ASSERT_TRUE(menuRoot);

    // This just files a request: the index and the old objects stay as they are until runFrame
    // carries it out. loadNow above does its work within the call.
    engine.scenes().LoadScene("level");
    EXPECT_EQ(engine.scenes().activeSceneBuildIndex(), 0) << "nothing happens until the next frame";
    EXPECT_TRUE(menuRoot);
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.scenes().activeSceneBuildIndex(), 1);
    EXPECT_EQ(engine.activeScene()->name(), "level");
    EXPECT_FALSE(menuRoot) << "the old scene's objects are gone";
    // Text made of digits is taken as a build index, other text as a scene name.
    EXPECT_EQ(engine.scenes().resolve("2"), 2);
    EXPECT_EQ(engine.scenes().resolve("level"), 1);
    EXPECT_FALSE(engine.scenes().resolve("nowhere"));
    // The list has three scenes, so 2 is the last index and 3 gives an empty result, like an
    // unknown name.
    EXPECT_FALSE(engine.scenes().resolve("3"));
}

TEST_F(SceneFiles, ReferencesByPathAndTemplateAndLiveTemplateChangesCarryIntoCopies) {
    engine.scenes().loadNow(1);
    Scene& scene = *engine.activeScene();
    Recorder* pointer = scene.Find("pointer")->GetComponent<Recorder>();
    ASSERT_TRUE(pointer->buddy);
    EXPECT_EQ(pointer->buddy->name(), "b") << "a path reaches an inactive child";

    GameObject* templ = scene.findTemplate("thing");
    ASSERT_NE(templ, nullptr);
    EXPECT_FALSE(templ->activeInHierarchy()) << "templates are live but inactive";
    Recorder* part = templ->transform().Find("part")->gameObject().GetComponent<Recorder>();
    part->number = 7.0f; // a change to the live template

    GameObject& copy = scene.Instantiate(*templ, {1, 2, 3}, Quaternion(1, 0, 0, 0));
    EXPECT_EQ(copy.name(), "thing(Clone)");
    Recorder* copiedPart = copy.transform().Find("part")->gameObject().GetComponent<Recorder>();
    // The file says 2.5; the copy has 7, so it was made from the live template and not read from
    // the file again.
    EXPECT_EQ(copiedPart->number, 7.0f);
    EXPECT_EQ(copiedPart->buddy.get(), &copy) << "a reference to the template root points at the copy's root";
}

// One hundred levels is the deepest nesting accepted; the cases below show 101 refused.
TEST_F(SceneFiles, ObjectsNestedAHundredDeepLoad) {
    // Written after the engine was built and still picked up, because a scene file is read when
    // the scene is loaded.
    write(dir / "scenes/broken.json", nestedObjects(100));
    engine.scenes().loadNow(2);
    ASSERT_NE(engine.activeScene(), nullptr);
    EXPECT_EQ(engine.activeScene()->name(), "broken");
}

// Does without the fixture, since here the engine's constructor is the call that must throw.
TEST(SceneList, AMissingOrBadBuildListIsAContentErrorNamingIt) {
    const fs::path dir = fs::temp_directory_path() / ("velocore_build_list_" + std::to_string(::getpid()));
    struct Case {
        const char* text; // nullptr: no file at all
        const char* jsonPath;
    };
    // The path points at the place where reading failed. Text cut off after "menu", fails at the
    // second entry, hence "/scenes/1". With no file, or with a list where an object belongs, there
    // is no inner place to name and the path is empty.
    const Case cases[] = {{nullptr, ""},
                          {R"({"scenes": ["menu", )", "/scenes/1"},
                          {R"({"scenes": ["menu"], "version": 1e400})", "/version"},
                          {R"({"scenes": ["menu", 3]})", "/scenes/1"},
                          {R"(["menu"])", ""}};
    for (const Case& c : cases) {
        // Clears the file of the round before, so that a case with no text really finds no file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.text) write(dir / "build.json", c.text);
        try {
            Engine engine{SceneManager::Config{dir}};
            // Records the failure without leaving the function, so the remaining cases and the
            // clean-up below still run.
            ADD_FAILURE() << "accepted " << (c.text ? c.text : "no file");
        } catch (const ContentError& e) {
            EXPECT_NE(e.file().find("build.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), c.jsonPath) << e.what();
        }
    }
    fs::remove_all(dir);
}

// One refused scene file. The first member also becomes the test's name, and the last one need
// only occur somewhere within the error's text on what was expected, so the rest of the wording
// may change.
struct BadFile {
    std::string what;
    std::string text;
    std::string jsonPath;
    std::string expectedFragment;
};


class BadSceneFileTest : public SceneFiles, public ::testing::WithParamInterface<BadFile> {};

// Loads each bad file in both ways: directly, where the error reaches the caller, and through a
// frame, where it must end up in the log.
TEST_P(BadSceneFileTest, IsRefusedWithFilePathAndExpectationAndThePreviousSceneStays) {
    const BadFile c = GetParam();
    write(dir / "scenes/broken.json", c.text);
    engine.scenes().loadNow(0);
    // Kept as an address, so the checks below ask for the very same scene object and not for an
    // equal one loaded again.
    Scene* before = engine.activeScene();

    try {
        engine.scenes().loadNow(2);
        FAIL() << c.what << ": loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(e.file().find("broken.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.jsonPath(), c.jsonPath) << e.what();
        EXPECT_NE(e.expected().find(c.expectedFragment), std::string::npos) << e.what();
    }
    EXPECT_EQ(engine.activeScene(), before);

    // Through the frame, the same failure is logged and the menu stays.
    LogCapture log;
    engine.scenes().LoadScene(2);
    // Nothing is caught around this call: a failed load must not throw out of the frame.
    engine.runFrame(0.02f);
    EXPECT_EQ(engine.activeScene(), before);
    EXPECT_NE(engine.activeScene()->Find("menuRoot"), nullptr);
    EXPECT_TRUE(log.contains("broken.json"));
}

// Each row becomes a test of its own. The number 1e39 fits a double but not a float, whose largest
// value is about 3.4e38, and 4294967296 is 2 to the power 32, one more than 32 bits can hold.
// Nesting of 101 and of 50000 levels reports the same path, because reading stops at the first
// level too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneFileTest,
    ::testing::Values(
        BadFile{"malformed JSON", R"({"objects": [)", "/objects/0", "JSON"},
        BadFile{"number too large for a double",
                R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "number": 1e400}]}]})",
                "/objects/0/components/0/number", "number overflow"},
        BadFile{"number too large for a float", R"({"objects": [{"name": "x", "position": [0, 1e39, 0]}]})",
                "/objects/0/position/1", "magnitude at most"},
        // Each key finite, but the segment spans more than float range: evaluating turns NaN.
        BadFile{"curve keys too far apart",
                R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "curve": {"keys": [[-3e38, 0, 0, 0], [3e38, 1, 0, 0]]}}]}]})",
                "/objects/0/components/0/curve/keys", "within float range"},
        BadFile{"layer beyond an int", R"({"objects": [{"name": "x", "layer": 4294967296}]})", "/objects/0/layer",
                "integer from"},
        // Deep nesting is refused at a fixed depth, long before the stack runs out.
        BadFile{"nesting one level too deep", nestedObjects(101), childPath(101), "nested more than 100 levels"},
        BadFile{"nesting fifty thousand deep", nestedObjects(50000), childPath(101), "nested more than 100 levels"},
        BadFile{"unknown component type", R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type", "unknown component type 'Nope'"},
        BadFile{"unknown field", R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "lable": "x"}]}]})",
                "/objects/0/components/0/lable", "unknown field"},
        BadFile{"wrong type", R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "number": "fast"}]}]})",
                "/objects/0/components/0/number", "number"},
        BadFile{"dangling reference",
                R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "buddy": {"ref": "gone"}}]}]})",
                "/objects/0/components/0/buddy", "'gone'"},
        BadFile{"missing template",
                R"({"objects": [{"name": "x", "components": [{"type": "Recorder", "buddy": {"template": "nope"}}]}]})",
                "/objects/0/components/0/buddy", "template named 'nope'"}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so other characters are replaced:
        // "malformed JSON" becomes "malformed_JSON".
        std::string n = info.param.what;
        for (char& ch : n) {
            // The cast matters where char is signed: isalnum is undefined for negative values
            // other than EOF.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return n;
    });
