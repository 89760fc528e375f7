// Every screen of the game at the shapes phones have, checked from the dump (no rendering):
// each scene of the build at 4:3 to 21:9 and 720p to 1440p, in each state the player meets
// (the menu after the intro; riding with the keys, with the touch controls, crashed; a zone's
// prompt and its panel; the keys page; paused). In each: every item on screen, none under the
// banner strip, no two top-level items of one layer overlapping (a panel or a full-screen dim
// may cover the HUD), every text inside its box at a readable size, titles centred.
#include "app/game_setup.h"
#include "bike/pro_bike5.h"
#include "flow/PanelSwitch.h"
#include "platform/core/core.h"
#include "platform/core/scene_dump.h"
#include "platform/services/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

using namespace platform;

namespace {

struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x1 < x0; }
    void add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    float overlap(const Box& b) const {
        const float w = std::min(x1, b.x1) - std::max(x0, b.x0), h = std::min(y1, b.y1) - std::max(y0, b.y0);
        return w > 0 && h > 0 ? w * h : 0.0f;
    }
    bool inside(const Box& b, float slack) const {
        return x0 >= b.x0 - slack && y0 >= b.y0 - slack && x1 <= b.x1 + slack && y1 <= b.y1 + slack;
    }
    std::string str() const {
        std::ostringstream s;
        s << "[" << x0 << ".." << x1 << " x " << y0 << ".." << y1 << "]";
        return s.str();
    }
};

Box box(const Json& r) {
    const float x = r["x"], y = r["y"], w = r["width"], h = r["height"];
    return {x, y, x + w, y + h};
}

const Json* component(const Json& object, const char* type) {
    for (const Json& c : object["components"]) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

struct Item {
    std::string name;
    std::string layer;
    Box extent;
};

struct Layout {
    float width = 0, height = 0;
    Box banner;
    std::vector<Item> items;
    std::vector<std::string> problems;
};

// The drawn extent of an object and its active descendants: images and texts.
void extentOf(const Json& o, Box& out, const std::string& path, Layout& layout, float canvasCentreX) {
    if (!o["activeSelf"].get<bool>()) return;
    const Json* rt = component(o, "RectTransform");
    const Json* image = component(o, "Image");
    const Json* text = component(o, "Text");
    if (rt && image && image->value("enabled", true) && image->at("fields")["color"][3].get<float>() > 0.0f) {
        out.add(box(rt->at("pixelRect")));
    }
    if (rt && text && text->contains("textBounds")) {
        const Box letters = box(text->at("textBounds")), frame = box(rt->at("pixelRect"));
        out.add(letters);
        if (!letters.inside(frame, 1.0f)) {
            layout.problems.push_back(path + ": text " + letters.str() + " runs out of its box " + frame.str());
        }
        if (text->at("drawnFontSize").get<int>() < 9) {
            layout.problems.push_back(path + ": text shrunk to " + std::to_string(text->at("drawnFontSize").get<int>()) +
                                      " px to fit, too small to read");
        }
        if (o["name"] == "Title" && std::abs((letters.x0 + letters.x1) * 0.5f - canvasCentreX) > 2.0f) {
            layout.problems.push_back(path + ": title not centred " + letters.str());
        }
    }
    for (const Json& child : o["children"]) extentOf(child, out, path + "/" + child["name"].get<std::string>(), layout, canvasCentreX);
}

void collectCanvases(const Json& o, const std::string& path, Layout& layout) {
    if (!o["activeSelf"].get<bool>()) return;
    if (const Json* canvas = component(o, "Canvas"); canvas && canvas->value("shown", false)) {
        const std::string layer = canvas->at("fields")["layer"];
        for (const Json& child : o["children"]) {
            const std::string name = path + "/" + child["name"].get<std::string>();
            Box extent;
            extentOf(child, extent, name, layout, layout.width * 0.5f);
            if (!extent.empty()) layout.items.push_back({name, layer, extent});
        }
        return;
    }
    for (const Json& child : o["children"]) collectCanvases(child, path + "/" + child["name"].get<std::string>(), layout);
}

Layout readLayout(const Json& dump) {
    Layout layout;
    layout.width = dump["screen"]["width"];
    layout.height = dump["screen"]["height"];
    layout.banner = box(dump["screen"]["bannerStrip"]);
    for (const Json& root : dump["objects"]) collectCanvases(root, root["name"], layout);
    // What the immediate GUI drew: a needle belongs with the dial drawn before it; a label is
    // where its letters are, and a centred line of text is centred on the screen.
    for (const Json& g : dump["gui"]) {
        const bool label = g["kind"] == "label";
        Box extent = box(label ? g["textBounds"] : g["rect"]);
        if (label && std::abs((extent.x0 + extent.x1) * 0.5f - layout.width * 0.5f) > 2.0f) {
            layout.problems.push_back("gui label '" + g["text"].get<std::string>() + "' not centred " + extent.str());
        }
        if (label && !extent.inside(box(g["rect"]), 1.0f)) {
            layout.problems.push_back("gui label '" + g["text"].get<std::string>() + "' runs out of its box");
        }
        if (g["text"] == "gauge_needle" && !layout.items.empty() && layout.items.back().name.rfind("gui:", 0) == 0) {
            layout.items.back().extent.add(extent);
            continue;
        }
        layout.items.push_back({"gui:" + g["text"].get<std::string>(), "hud", extent});
    }
    return layout;
}

// The checks every screen passes; `where` names the scene, size and state.
std::vector<std::string> check(const Json& dump) {
    Layout layout = readLayout(dump);
    const Box screen{0, 0, layout.width, layout.height};
    std::vector<const Item*> placed;
    for (const Item& item : layout.items) {
        if (!item.extent.inside(screen, 0.5f)) layout.problems.push_back(item.name + " off the screen " + item.extent.str());
        // A full-screen dim, cover or page is meant to cover what lies under it.
        const bool cover = item.extent.overlap(screen) >= 0.98f * layout.width * layout.height;
        if (cover) continue;
        if (item.extent.overlap(layout.banner) > 0.5f) {
            layout.problems.push_back(item.name + " " + item.extent.str() + " under the banner strip " + layout.banner.str());
        }
        placed.push_back(&item);
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            if (placed[i]->layer != placed[j]->layer) continue; // panels cover the HUD
            if (placed[i]->extent.overlap(placed[j]->extent) > 1.0f) {
                layout.problems.push_back(placed[i]->name + " " + placed[i]->extent.str() + " overlaps " +
                                          placed[j]->name + " " + placed[j]->extent.str());
            }
        }
    }
    return layout.problems;
}

// Holds the keys the test asks for.
class HeldKeys : public InputBackend {
public:
    std::set<KeyCode> held;
    void poll(double, RawInputState& state) override {
        state.keys.reset();
        for (KeyCode k : held) state.setHeld(k, true);
    }
};

struct Size {
    int width, height;
};
// 4:3, 16:9 at 720p and 1080p, 20:9 at 1080p and 1440p, 21:9.
const Size kSizes[] = {{1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}, {3200, 1440}, {2520, 1080}};

class ScreenLayoutTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Settings::useMemory();
        Settings::SetString("Bike", "SportBike");
        Log::setEcho(false);
    }
    void TearDown() override {
        Settings::useMemory();
        Log::setEcho(true);
    }
};

std::vector<std::string> sceneList() {
    Engine engine;
    return engine.scenes().buildList();
}

bool holdsCanvas(const Transform& t) {
    if (t.gameObject().GetComponent<Canvas>()) return true;
    for (const Transform* child : t.children()) {
        if (holdsCanvas(*child)) return true;
    }
    return false;
}

// The dump of the UI: the root objects with a canvas in them, as --dump writes them (the rest of
// a level's tree is large and says nothing about the screen), with the screen and what the
// immediate GUI drew.
void expectClean(Engine& engine, const std::string& where) {
    Json dump = {{"objects", Json::array()}};
    for (const GameObject* root : engine.activeScene()->rootObjects()) {
        if (holdsCanvas(root->transform())) dump["objects"].push_back(SceneDump::object(*root));
    }
    dump.update(engine.module<UiModule>()->dumpJson());
    for (const std::string& p : check(dump)) ADD_FAILURE() << where << ": " << p;
}

// Shows or hides an object by its path from a root, inactive ones too.
GameObject& object(Scene& scene, const std::string& path) {
    const auto slash = path.find('/');
    for (GameObject* root : scene.rootObjects()) {
        if (root->name() != path.substr(0, slash)) continue;
        if (slash == std::string::npos) return *root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
    }
    throw std::runtime_error("no object " + path);
}

void setActive(Scene& scene, const std::string& path, bool on) { object(scene, path).SetActive(on); }

} // namespace

TEST_P(ScreenLayoutTest, EveryStateAtEverySizeKeepsItsLayout) {
    const std::string sceneName = GetParam();
    for (const Size size : kSizes) {
        const std::string at = sceneName + " at " + std::to_string(size.width) + "x" + std::to_string(size.height);
        Engine engine;
        auto keys = std::make_unique<HeldKeys>();
        HeldKeys& held = *keys;
        app::installGame(engine, std::move(keys));
        UiModule& ui = *engine.module<UiModule>();
        ui.setScreenSize(size.width, size.height);
        ui.setTouchControls(false);
        engine.scenes().LoadScene(sceneName);
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f);
        };
        Scene* scene = nullptr;
        if (sceneName == "kestra_MainMenu") {
            frames(240); // the intro page and its fade, then the menu over the start screen
            scene = engine.activeScene();
            ASSERT_TRUE(scene->Find("StartScreen")) << at << ": the menu is not up after the intro";
            expectClean(engine, at + ", menu");
            if (scene->Find("RecordsCanvas")) {
                object(*scene, "RecordsCanvas/Page").SetActive(true);
                frames(1);
                expectClean(engine, at + ", the records page");
            }
            continue;
        }
        frames(60);
        scene = engine.activeScene();
        ASSERT_EQ(scene->name(), sceneName);
        expectClean(engine, at + ", riding");
        if (!scene->Find("Menus")) continue; // a test bed without the game's screens

        ui.setTouchControls(true);
        frames(1);
        expectClean(engine, at + ", riding with the touch controls");

        pro_bike5* bike = scene->FindObjectOfType<pro_bike5>();
        ASSERT_NE(bike, nullptr) << at;
        bike->crashed = true;
        frames(1);
        ASSERT_TRUE(object(*scene, "StatusCanvas/CrashPrompt").activeSelf()) << at;
        expectClean(engine, at + ", crashed");
        bike->crashed = false;

        setActive(*scene, "InteractCanvas", true);
        frames(1);
        expectClean(engine, at + ", a zone's prompt");
        setActive(*scene, "BikeCanvas", true);
        frames(1);
        expectClean(engine, at + ", a zone's bike panel");
        setActive(*scene, "BikeCanvas", false);
        setActive(*scene, "LevelCanvas", true);
        frames(1);
        expectClean(engine, at + ", a zone's level panel");
        setActive(*scene, "LevelCanvas", false);
        setActive(*scene, "InteractCanvas", false);

        held.held = {KeyCode::L};
        frames(1);
        ASSERT_TRUE(object(*scene, "ControlsPage").activeSelf()) << at << ": the keys page is not up while L is held";
        expectClean(engine, at + ", the keys page");
        held.held.clear();
        frames(1);

        scene->Find("Menus")->GetComponent<PanelSwitch>()->Open();
        frames(1);
        expectClean(engine, at + ", paused");

        // The time trial's panels, where the level has them.
        for (const char* panel : {"TrialResults", "RecordsCanvas/Page"}) {
            GameObject* shown = nullptr;
            try {
                shown = &object(*scene, panel);
            } catch (const std::runtime_error&) {
                continue;
            }
            shown->SetActive(true);
            frames(1);
            expectClean(engine, at + ", " + panel);
            shown->SetActive(false);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenLayoutTest, ::testing::ValuesIn(sceneList()),
                         [](const auto& info) { return info.param; });

// The checks themselves catch what they are for: a dump made by hand with each fault.
TEST(ScreenLayoutCheckTest, EachFaultIsFound) {
    auto rect = [](float x, float y, float w, float h) { return Json{{"x", x}, {"y", y}, {"width", w}, {"height", h}}; };
    auto element = [&](const std::string& name, Json pixelRect, Json extra = Json::array()) {
        Json comps = Json::array({{{"type", "RectTransform"}, {"pixelRect", pixelRect}},
                                  {{"type", "Image"}, {"enabled", true}, {"fields", {{"color", {1, 1, 1, 1}}}}}});
        for (auto& c : extra) comps.push_back(c);
        return Json{{"name", name}, {"activeSelf", true}, {"components", comps}, {"children", Json::array()}};
    };
    auto dumpWith = [&](Json children, Json gui = Json::array()) {
        Json canvas = {{"name", "C"}, {"activeSelf", true},
                       {"components", Json::array({{{"type", "Canvas"}, {"shown", true}, {"fields", {{"layer", "hud"}}}}})},
                       {"children", children}};
        return Json{{"objects", Json::array({canvas})}, {"gui", gui},
                    {"screen", {{"width", 1000}, {"height", 500}, {"bannerStrip", rect(300, 460, 400, 40)}}}};
    };
    struct Case {
        const char* fault;
        Json dump;
        const char* expected; // a word of the report
    };
    const Json longText = {{"type", "Text"}, {"textBounds", rect(10, 10, 300, 20)}, {"drawnFontSize", 20}};
    const Case cases[] = {
        {"nothing wrong", dumpWith(Json::array({element("A", rect(10, 10, 100, 100)), element("B", rect(200, 10, 100, 100))})), nullptr},
        {"off the screen", dumpWith(Json::array({element("A", rect(950, 10, 100, 100))})), "off the screen"},
        {"under the banner", dumpWith(Json::array({element("A", rect(350, 430, 100, 40))})), "banner"},
        {"two overlap", dumpWith(Json::array({element("A", rect(10, 10, 100, 100)), element("B", rect(60, 60, 100, 100))})), "overlaps"},
        {"text runs out", dumpWith(Json::array({element("A", rect(10, 10, 100, 30), Json::array({longText}))})), "runs out"},
        {"a dim covers", dumpWith(Json::array({element("Dim", rect(0, 0, 1000, 500)), element("A", rect(10, 10, 100, 100))})), nullptr},
        {"gui label off centre", dumpWith(Json::array(), Json::array({{{"kind", "label"}, {"text", "T"},
             {"rect", rect(0, 100, 1000, 50)}, {"textBounds", rect(100, 110, 200, 30)}}})), "not centred"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = check(c.dump);
        if (!c.expected) {
            EXPECT_TRUE(problems.empty()) << c.fault << ": " << (problems.empty() ? "" : problems[0]);
        } else {
            ASSERT_FALSE(problems.empty()) << c.fault;
            EXPECT_NE(problems[0].find(c.expected), std::string::npos) << c.fault << ": " << problems[0];
        }
    }
}
