// The gauges: needle angles from the sampled speed and engine speed, the integer
// divisions of the texture sizes, the rectangles and pivots drawn, an unconfigured gauge
// at rest, and the settings routine's key.
#include "bike/pro_bike5.h"
#include "feedback/Speedometer.h"
#include "platform/ui/gui.h"
#include "platform/ui/texture2d.h"
#include "tests/platform/ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

struct Gauges {
    explicit Gauges(bool withMarker = true, int w = 1920, int h = 1080) : world(w, h) {
        Scene& s = world.engine.scenes().createEmptyScene("level");
        if (withMarker) s.CreateObject("rigid_bike");
        gauge = &s.CreateObject("dash").AddComponent<Speedometer>();
        gauge->GUIDashboard = Texture2D::create("face", 512, 512);
        gauge->chronoTex = Texture2D::create("rpm", 513, 300);
        gauge->dashboardArrow = Texture2D::create("needle", 201, 31);
    }
    void at(float kmh, float rpm) {
        pro_bike5::bikeSpeed = kmh;
        pro_bike5::EngineRPM = rpm;
        world.frame();
        world.frame();
    }
    ~Gauges() {
        pro_bike5::bikeSpeed = 0.0f;
        pro_bike5::EngineRPM = 0.0f;
    }
    uitest::UiWorld world;
    Speedometer* gauge = nullptr;
};

// The four corners of batch `i` (a quad), screen pixels.
std::vector<Vector2> quad(const DrawList& list, std::size_t i) {
    std::vector<Vector2> out;
    const DrawBatch& b = list.batches.at(i);
    for (std::uint32_t k : {0u, 1u, 2u, 5u}) {
        const UiVertex& v = list.vertices[list.indices[b.firstIndex + k]];
        out.emplace_back(v.x, v.y);
    }
    return out;
}

} // namespace

TEST(SpeedometerTest, NeedleAnglesFollowTheSamplesWithinTheScale) {
    struct Case {
        float kmh, rpm, speedAngle, rpmAngle;
    };
    const Case cases[] = {
        {0.0f, 0.0f, -215.0f, -200.0f},     {105.0f, 6000.0f, -107.5f, -100.0f},
        {210.0f, 12000.0f, 0.0f, 0.0f},     {300.0f, 15000.0f, 0.0f, 0.0f},
        {50.0f, -800.0f, -163.8095f, -200.0f}, // reverse: engine speed below 0 rests
    };
    Gauges g;
    for (const Case& c : cases) {
        g.at(c.kmh, c.rpm);
        EXPECT_NEAR(g.gauge->speedNeedleAngle(), c.speedAngle, 1e-3f) << c.kmh;
        EXPECT_NEAR(g.gauge->rpmNeedleAngle(), c.rpmAngle, 1e-3f) << c.rpm;
    }
}

TEST(SpeedometerTest, FacesAndNeedlesAreDrawnWhereTheIntegerDivisionsPutThem) {
    Gauges g;
    g.at(210.0f, 0.0f); // speed needle at 0 degrees: unturned
    const DrawList& list = g.world.ui->drawList();
    ASSERT_EQ(list.batches.size(), 4u);
    // A 512 x 512 face on 1920 x 1080: at (1632, 864), 256 x 256; its pivot at (1760, 992).
    EXPECT_EQ(quad(list, 0), (std::vector<Vector2>{{1632, 864}, {1888, 864}, {1888, 1120}, {1632, 1120}}));
    // The needle: base on the pivot, 201 / 2 = 100 wide, 31 / 2 = 15 high, 31 / 4 = 7 above.
    EXPECT_EQ(quad(list, 1), (std::vector<Vector2>{{1760, 985}, {1860, 985}, {1860, 1000}, {1760, 1000}}));
    // The 513-pixel engine-speed face: 513 / 1.5 = 342 wide, its pivot 513 / 3 = 171 in.
    const auto rpmFace = quad(list, 2);
    EXPECT_NEAR(rpmFace[1].x - rpmFace[0].x, 342.0f, 1e-3f);
    EXPECT_NEAR(rpmFace[0].x, 1344.0f, 1e-3f);
    // At 0 rpm the needle turns -200 degrees about (1344 + 171, 756 + 100).
    const auto needle = quad(list, 3);
    const Vector2 pivot(1515.0f, 856.0f);
    const Vector2 tipDir = glm::normalize(needle[1] - needle[0]);
    const float a = -200.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(tipDir.x, std::cos(a), 1e-4f);
    EXPECT_NEAR(tipDir.y, std::sin(a), 1e-4f);
    // The base's top corner is 31 / 3 = 10 pixels above the pivot before turning.
    const Vector2 base = needle[0] - pivot;
    EXPECT_NEAR(glm::length(base), 10.0f, 1e-3f);
    EXPECT_EQ(GUI::matrix(), glm::mat3(1.0f)); // restored after each needle
}

TEST(SpeedometerTest, WithoutTheBikeMarkerTheGaugeStaysUnconfiguredAndItsNeedlesRest) {
    Gauges g(false);
    g.at(std::nanf(""), 9000.0f);
    EXPECT_EQ(g.gauge->speedNeedleAngle(), 0.0f);
    EXPECT_EQ(g.gauge->rpmNeedleAngle(), 0.0f);
    for (const UiVertex& v : g.world.ui->drawList().vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    // Another key leaves the scale as it was; "sport" sets it at once.
    g.gauge->StartCoroutine(g.gauge->SetSpeedometerSettings("race"));
    g.at(105.0f, 6000.0f);
    EXPECT_EQ(g.gauge->speedNeedleAngle(), 0.0f);
    g.gauge->StartCoroutine(g.gauge->SetSpeedometerSettings("sport"));
    EXPECT_NEAR(g.gauge->rpmNeedleAngle(), -100.0f, 1e-3f);
}

TEST(SpeedometerTest, AMissingNeedleEndsTheDrawingAfterTheFirstFace) {
    Gauges g;
    g.gauge->dashboardArrow = {};
    LogCapture log;
    g.at(100.0f, 1000.0f);
    EXPECT_EQ(g.world.ui->drawList().batches.size(), 1u);
    EXPECT_EQ(GUI::matrix(), glm::mat3(1.0f));
}
