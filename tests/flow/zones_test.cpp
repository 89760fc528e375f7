// The level's trigger zones: the fall-out volume restarts the level for the player only;
// the bike-change zone shows its button while the player stays, opens the canvases its flags
// offer on a release of U (once per physics step of that frame), closes everything on
// leaving; the canvas buttons store the bike and restart, or load another level.
#include "flow/ChangeBikeLogic.h"
#include "flow_fixture.h"

#include "platform/physics/rigidbody.h"

using namespace flow_test;

namespace {

// A body that the test moves by its transform; its collider sits on a child, as the bike's
// hull does, and that child carries the tag.
std::string body(const std::string& name, const std::string& tag, Vector3 at, bool kinematic, bool active = true) {
    auto n = [](float v) { return std::to_string(v); };
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + R"(, "position": [)" + n(at.x) + "," + n(at.y) + "," + n(at.z) +
           R"(], "components": [{"type": "Rigidbody", "mass": 200, "isKinematic": )" + (kinematic ? "true" : "false") +
           R"(}], "children": [{"name": "hull", "tag": ")" + tag +
           R"(", "components": [{"type": "BoxCollider", "size": [0.5, 1, 2]}]}]})";
}

std::string level() {
    return R"({"objects": [
        {"name": "marker"},
        {"name": "Ground", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [100, 2, 100]}]},
        {"name": "FallOut", "position": [0, -60, 0], "layer": 2,
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2000, 20, 2000]}, {"type": "DeathPlat"}]},
        {"name": "Zone", "position": [20, 1, 0], "layer": 2,
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 4, 6]},
                        {"type": "ChangeBikeLogic", "theCanvas": {"ref": "BikeCanvas"}, "lvlCanvas": {"ref": "LevelCanvas"},
                         "cfObj": {"ref": "Sign"}, "interactBtn": {"ref": "InteractButton"}, "changeBike": true}]},
        {"name": "BikeCanvas", "active": false},
        {"name": "LevelCanvas", "active": false},
        {"name": "Sign"},
        {"name": "InteractButton", "active": false},
        )" + body("Player", "Player", Vector3(0.0f, 0.5f, 0.0f), true) + "," +
           body("Crate", "Untagged", Vector3(200.0f, -20.0f, 0.0f), false) + "," +
           body("Faller", "Player", Vector3(300.0f, -30.0f, 0.0f), false, false) + "]}";
}

class ZonesTest : public FlowTest {
protected:
    ZonesTest() : FlowTest({{"menu", R"({"objects": [{"name": "in_menu"}]})"}, {"level", level()}, {"other", R"({"objects": [{"name": "in_other"}]})"}}) {
        load(1);
        zone = find("Zone").GetComponent<ChangeBikeLogic>();
    }

    void movePlayer(Vector3 to) {
        find("Player").transform().setPosition(to);
        frames(2); // the trigger sees the move at the next physics step
    }
    bool active(const std::string& name) { return at(name).activeSelf(); }
    int logged(const std::string& text) {
        int n = 0;
        for (const LogLine& l : log.lines()) n += l.text == text;
        return n;
    }

    ChangeBikeLogic* zone = nullptr;
};

} // namespace

TEST_F(ZonesTest, OnlyThePlayerFallingIntoTheFallOutVolumeRestartsTheLevel) {
    Ref<GameObject> marker(&find("marker"));
    // The crate starts outside the ground and falls through the volume.
    frames(180);
    EXPECT_LT(find("Crate").transform().position().y, -60.0f) << "the crate fell into the volume";
    EXPECT_TRUE(marker) << "a body without the Player tag changes nothing";

    // A player body, outside the ground as well.
    at("Faller").SetActive(true);
    frames(120);
    EXPECT_FALSE(marker) << "the level was loaded again";
    EXPECT_EQ(buildIndex(), 1);
    EXPECT_FALSE(at("Faller").activeSelf()) << "everything is back as the level has it";
}

TEST_F(ZonesTest, EachFlagOpensItsOwnCanvasOnAReleaseOfUAndLeavingClosesBoth) {
    struct Case {
        bool changeBike, changeLVL;
        bool bikeCanvas, levelCanvas;
        int pressedPerStep; // "F Pressed" lines per physics step of the release frame
    };
    const Case cases[] = {
        {true, false, true, false, 1},
        {false, true, false, true, 1},
        {true, true, true, true, 2},   // one release opens both
        {false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.changeBike) + " " + std::to_string(c.changeLVL));
        zone->changeBike = c.changeBike;
        zone->changeLVL = c.changeLVL;
        movePlayer(Vector3(20.0f, 0.5f, 0.0f));
        EXPECT_TRUE(active("InteractButton"));
        EXPECT_GT(logged("hello i'm the player"), 0);

        // Pressed and held: nothing opens until the key goes up.
        pad.held.insert(KeyCode::U);
        frames(10);
        EXPECT_FALSE(active("BikeCanvas"));
        EXPECT_FALSE(active("LevelCanvas"));
        EXPECT_TRUE(active("Sign"));
        EXPECT_EQ(logged("F Pressed"), 0);

        // Released in a frame that runs three physics steps.
        pad.held.erase(KeyCode::U);
        frame(0.06f);
        EXPECT_EQ(active("BikeCanvas"), c.bikeCanvas);
        EXPECT_EQ(active("LevelCanvas"), c.levelCanvas);
        EXPECT_EQ(active("Sign"), !(c.bikeCanvas || c.levelCanvas));
        EXPECT_EQ(logged("F Pressed"), 3 * c.pressedPerStep);
        frames(5);
        EXPECT_EQ(logged("F Pressed"), 3 * c.pressedPerStep) << "only the release frame counts";

        movePlayer(Vector3(0.0f, 0.5f, 0.0f));
        EXPECT_FALSE(active("InteractButton"));
        EXPECT_FALSE(active("BikeCanvas"));
        EXPECT_FALSE(active("LevelCanvas"));
        EXPECT_TRUE(active("Sign"));
        log.clear();
    }
}

TEST_F(ZonesTest, OtherBodiesInTheZoneShowNothing) {
    // A second body, untagged, parked in the zone.
    at("Player/hull").setTag("Untagged");
    movePlayer(Vector3(20.0f, 0.5f, 0.0f));
    pad.held.insert(KeyCode::U);
    frames(3);
    pad.held.erase(KeyCode::U);
    frames(3);
    EXPECT_FALSE(active("InteractButton"));
    EXPECT_FALSE(active("BikeCanvas"));
    EXPECT_EQ(logged("hello i'm the player"), 0);
}

TEST_F(ZonesTest, ChoosingABikeStoresItAndRestartsTheLevelEvenWhenItIsTheSameBike) {
    for (const char* bike : {"Motocross", "Motocross", "Tricycle"}) {
        Ref<GameObject> marker(&find("marker"));
        engine.callOperation("Zone", "ChangeBikeLogic", "ChangeTheBike", std::string(bike));
        frame();
        EXPECT_EQ(Settings::GetString("Bike"), bike) << "stored as given, unchecked";
        EXPECT_FALSE(marker) << bike;
        EXPECT_EQ(buildIndex(), 1);
    }
}

TEST_F(ZonesTest, ALevelButtonLoadsItsIndexAndABadIndexIsAFailedCallThatLeavesTheLevelRunning) {
    Ref<GameObject> marker(&find("marker"));
    EXPECT_FALSE(engine.callOperation("Zone", "ChangeBikeLogic", "ChangeScene", std::string("7")));
    frame();
    EXPECT_TRUE(marker);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    zone->ChangeScene(2);
    frame();
    EXPECT_TRUE(GameObject::Find("in_other"));
}
