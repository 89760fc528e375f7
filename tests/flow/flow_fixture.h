// A headless game for the flow tests: input from a pad the test holds keys and the pointer
// on, physics, and a content folder of its own (build list and scene files written by the
// test before the engine reads them).
#pragma once

#include "platform/core/core.h"
#include "platform/input/input_module.h"
#include "platform/physics/physics_module.h"
#include "platform/services/application.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace flow_test {

namespace fs = std::filesystem;
using namespace platform;

struct Pad {
    std::set<KeyCode> held;
    bool pointerDown = false;
    Vector2 pointer{0.0f, 0.0f};
};

class PadBackend : public InputBackend {
public:
    explicit PadBackend(Pad& pad) : pad(pad) {}
    void poll(double, RawInputState& state) override {
        state.keys.reset();
        for (KeyCode k : pad.held) state.setHeld(k, true);
        state.pointer.down = pad.pointerDown;
        state.pointer.position = pad.pointer;
    }

private:
    Pad& pad;
};

// build.json and one file per scene, in a folder of this test's own.
struct Content {
    // `files`: more files by path inside the folder (clips, templates).
    Content(const std::vector<std::pair<std::string, std::string>>& scenes,
            const std::vector<std::pair<std::string, std::string>>& files = {}) {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() / ("velocore_flow_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir / "scenes");
        std::string list;
        for (const auto& [name, text] : scenes) {
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
            std::ofstream(dir / "scenes" / (name + ".json")) << text;
        }
        std::ofstream(dir / "build.json") << "{\"scenes\": [" << list << "]}";
        for (const auto& [path, text] : files) {
            fs::create_directories((dir / path).parent_path());
            std::ofstream(dir / path) << text;
        }
    }
    ~Content() { fs::remove_all(dir); }
    fs::path dir;
};

class FlowTest : public ::testing::Test {
protected:
    explicit FlowTest(const std::vector<std::pair<std::string, std::string>>& scenes,
                      const std::vector<std::pair<std::string, std::string>>& files = {})
        : content(scenes, files) {
        Settings::useMemory();
        Application::clearQuit();
        Log::setEcho(false);
        installInput(engine, std::make_unique<PadBackend>(pad));
        installPhysics(engine);
        Time::setTimeScale(1.0f);
    }
    ~FlowTest() override {
        Log::setEcho(true);
        Settings::useMemory();
        Application::clearQuit();
    }

    void load(int index) {
        engine.scenes().loadNow(index);
        frame();
    }
    void frame(float dt = 1.0f / 60.0f) { engine.runFrame(dt); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    GameObject& find(const std::string& name) {
        GameObject* o = GameObject::Find(name);
        if (!o) throw std::runtime_error("no active object " + name);
        return *o;
    }
    // Objects found by path from the scene's roots, inactive ones too.
    GameObject& at(const std::string& path) {
        const auto slash = path.find('/');
        for (GameObject* root : engine.activeScene()->rootObjects()) {
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string::npos) return *root;
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
        }
        throw std::runtime_error("nothing at " + path);
    }
    int buildIndex() { return engine.scenes().activeSceneBuildIndex(); }

    Content content;
    Pad pad;
    Engine engine{SceneManager::Config{content.dir}};
    LogCapture log;
};

} // namespace flow_test
