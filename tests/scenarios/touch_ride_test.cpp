// A ride of kestra_JS_mobile driven only by pointer lines, as fingers would: throttle
// on the right stick, steering and lean, then the restart button; and the mobile level
// stays the first level with its touch controls shown.
#include "app/game_setup.h"
#include "bike/bikeTelemetry.h"
#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/core/core.h"
#include "platform/input/scripted_input.h"
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace platform;

namespace {

struct Row {
    double time;
    BikeTelemetry bike;
    float vertical, horizontal, massShift;
};

class Recorder : public EngineModule {
public:
    explicit Recorder(std::vector<Row>& out) : out(out) {}
    void afterFixedStep(Engine& engine, Scene& scene) override {
        Row r{engine.time().fixedTime, {}, 0, 0, 0};
        if (!readBikeTelemetry(scene, r.bike)) return;
        if (GameObject* hub = scene.Find("gameScenario")) {
            const auto* h = hub->GetComponent<controlHub>();
            r.vertical = h->Vertical;
            r.horizontal = h->Horizontal;
            r.massShift = h->HorizontalMassShift;
        }
        out.push_back(r);
    }
    std::vector<Row>& out;
};

const Row& at(const std::vector<Row>& rows, double t) {
    for (const Row& r : rows) {
        if (r.time >= t) return r;
    }
    return rows.back();
}

} // namespace

TEST(TouchRideTest, PointerLinesAloneRideLeanAndRestartTheBike) {
    // 1280 x 720: the right stick spans x 660..840, y 18..198; the left x 32..172,
    // y 12..152; the restart button is at the top right.
    const char* script = R"(
        0.50 pointer down 0 750 108
        0.55 pointer move 0 750 160
        1.00 pointer down 1 102 82
        1.05 pointer move 1 150 82
        3.00 pointer move 0 780 160
        4.00 pointer up 1 150 82
        4.10 pointer up 0 780 160
        4.50 pointer down 2 1214 654
        4.80 pointer up 2 1214 654
    )";
    Settings::useMemory();
    Settings::SetString("Bike", "SportBike");
    pro_bike5::isReverseOn = false;
    std::vector<Row> rows;
    {
        Engine engine;
        engine.addModule(std::make_unique<Recorder>(rows));
        app::installGame(engine, std::make_unique<ScriptedInput>(ScriptedInput::parse(script, "touch ride")));
        engine.scenes().LoadScene("kestra_JS_mobile");
        for (int f = 0; f < 330; ++f) engine.runFrame(1.0f / 60.0f);
        ASSERT_EQ(engine.activeScene()->name(), "kestra_JS_mobile");
    }
    Settings::useMemory();
    ASSERT_FALSE(rows.empty());

    // The right stick's value reaches the hub and the bike rides away.
    const Row& riding = at(rows, 2.9);
    EXPECT_NEAR(riding.vertical, 2.0f * 142.0f / 180.0f - 1.0f, 1e-4f);
    EXPECT_EQ(riding.horizontal, 0.0f);
    EXPECT_GT(riding.massShift, 0.6f);
    EXPECT_GT(riding.bike.bikeSpeed, 25.0f);
    // Leaning to the right rolls the bike (roll just below 360).
    EXPECT_GT(riding.bike.localEulerAngles.z, 340.0f);
    EXPECT_LT(riding.bike.localEulerAngles.z, 358.0f);
    // Steering right turns it.
    const Row& turning = at(rows, 3.9);
    EXPECT_GT(turning.horizontal, 0.3f);
    EXPECT_GT(turning.bike.localEulerAngles.y, 10.0f);
    EXPECT_FALSE(turning.bike.crashed);
    // Released: everything back to 0; the restart stops the bike upright where it is.
    const Row& released = at(rows, 4.3);
    EXPECT_EQ(released.vertical, 0.0f);
    EXPECT_EQ(released.massShift, 0.0f);
    const Row& restarted = at(rows, 5.4);
    EXPECT_LT(restarted.bike.bikeSpeed, 5.0f);
    EXPECT_GT(at(rows, 4.4).bike.bikeSpeed, 30.0f);
    EXPECT_FALSE(restarted.bike.crashed);
}

TEST(TouchRideTest, TheMobileLevelIsTheFirstLevelWithItsTouchControlsShown) {
    auto read = [](const char* name) {
        std::ifstream in(std::string(VELOCORE_CONTENT_DIR) + "/scenes/" + name + ".json");
        return nlohmann::json::parse(in);
    };
    nlohmann::json first = read("kestra_JS"), mobile = read("kestra_JS_mobile");
    auto touchCanvas = [](nlohmann::json& scene) -> nlohmann::json& {
        for (auto& o : scene["objects"]) {
            if (o["name"] == "MobileControls") return o["components"][0];
        }
        throw std::runtime_error("no MobileControls");
    };
    EXPECT_EQ(touchCanvas(first)["showOnDesktop"], false);
    EXPECT_EQ(touchCanvas(mobile)["showOnDesktop"], true);
    touchCanvas(mobile)["showOnDesktop"] = false;
    first.erase("doc");
    mobile.erase("doc");
    // The level-change panels differ: each offers the other level, not itself.
    for (nlohmann::json* scene : {&first, &mobile}) {
        auto& objects = (*scene)["objects"];
        const auto before = objects.size();
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](const nlohmann::json& o) { return o["name"] == "LevelCanvas"; }),
                      objects.end());
        EXPECT_EQ(objects.size(), before - 1);
    }
    EXPECT_TRUE(first == mobile) << "kestra_JS_mobile should be kestra_JS with the touch controls shown";
}
