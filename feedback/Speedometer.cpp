#include "feedback/Speedometer.h"

#include "bike/pro_bike5.h"
#include "platform/ui/gui.h"
#include "platform/ui/screen.h"

#include <cmath>

using namespace platform;

VELOCORE_REGISTER(Speedometer)

void Speedometer::reflect(TypeBuilder<Speedometer>& t) {
    t.field("GUIDashboard", &Speedometer::GUIDashboard);
    t.field("dashboardArrow", &Speedometer::dashboardArrow);
    t.field("speed", &Speedometer::speed).unit("km/h");
    t.field("chronoTex", &Speedometer::chronoTex);
    t.field("RPM", &Speedometer::RPM).unit("rpm");
    t.field("linkToBike", &Speedometer::linkToBike);
    t.operation("findCurrentBike", &Speedometer::findCurrentBike);
}

namespace {

pro_bike5* bikeOn(GameObject& o) { return dynamic_cast<pro_bike5*>(o.GetComponent("pro_bike5")); }

// lerp(from, to, value / fullScale) with the factor held in [0, 1]. A scale that is not
// set yet (0) would divide by zero: the needle stays at its start instead.
float needleAngle(float from, float to, float value, float fullScale) {
    if (!(fullScale != 0.0f) || !std::isfinite(value)) return from;
    // At 105 km/h on the 210 scale t is 0.5, which gives -107.5 degrees between -215 and 0.
    // Negative engine speed in reverse clamps to 0 and leaves the needle at its start.
    const float t = std::clamp(value / fullScale, 0.0f, 1.0f);
    return Mathf::Lerp(from, to, t);
}

} // namespace

void Speedometer::Start() {
    GameObject* bike = GameObject::Find("rigid_bike");
    if (!bike) return;
    linkToBike = bikeOn(*bike);
    findCurrentBike();
}

void Speedometer::findCurrentBike() {
    if (GameObject::Find("rigid_bike")) StartCoroutine(SetSpeedometerSettings("sport"));
}

Routine Speedometer::SetSpeedometerSettings(std::string par) {
    if (par != "sport") co_return;
    topSpeed = 210.0f;
    stopAngle = -215.0f;
    topSpeedAngle = 0.0f;
    topRPM = 12000.0f;
    stopRPMAngle = -200.0f;
    topRPMAngle = 0.0f;
    // The scale above is set before this wait. The bike is searched for again after it, so
    // linkToBike becomes null if the object is gone or has no pro_bike5.
    co_await WaitForSeconds(0.5f);
    GameObject* bike = GameObject::Find("rigid_bike");
    linkToBike = bike ? bikeOn(*bike) : nullptr;
}

// Sampled once the frame's fixed steps are over: in a fixed step of its own the gauge ran
// before the bike's step (the bike is spawned after the HUD), so it showed the step before.
void Speedometer::Update() {
    speed = pro_bike5::bikeSpeed;
    RPM = pro_bike5::EngineRPM;
}

float Speedometer::speedNeedleAngle() const { return needleAngle(stopAngle, topSpeedAngle, speed, topSpeed); }
float Speedometer::rpmNeedleAngle() const { return needleAngle(stopRPMAngle, topRPMAngle, RPM, topRPM); }

void Speedometer::OnGUI() {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    // Integer halves, quarters and thirds of the pixel sizes, as floats.
    auto div = [](int size, int by) { return static_cast<float>(size / by); };

    GUI::DrawTexture({0.85f * W, 0.8f * H, div(GUIDashboard.width(), 2), div(GUIDashboard.height(), 2)}, GUIDashboard);
    // The face is drawn at half size, so a quarter of the texture reaches its centre: a 400-pixel
    // face is 200 wide with its pivot 100 in.
    const Vector2 P(0.85f * W + div(GUIDashboard.width(), 4), 0.8f * H + div(GUIDashboard.height(), 4));
    // A missing needle ends the pass here, before the matrix is turned.
    if (!dashboardArrow) throw MissingReference("Speedometer has no needle texture");
    // Rotation affects everything drawn after it, so the matrix is put back after the needle;
    // otherwise the second dial would be tilted too.
    glm::mat3 saved = GUI::matrix();
    GUIUtility::RotateAroundPivot(speedNeedleAngle(), P);
    // The left edge sits on the pivot, so the needle swings about that end.
    GUI::DrawTexture({P.x, P.y - div(dashboardArrow.height(), 4), div(dashboardArrow.width(), 2),
                      div(dashboardArrow.height(), 2)},
                     dashboardArrow);
    GUI::setMatrix(saved);

    if (!chronoTex) throw MissingReference("Speedometer has no engine-speed dial texture");
    GUI::DrawTexture({0.7f * W, 0.7f * H, static_cast<float>(chronoTex.width()) / 1.5f,
                      static_cast<float>(chronoTex.height()) / 1.5f},
                     chronoTex);
    // This dial is drawn at two thirds size, so its centre lies one third of the texture in.
    const Vector2 Q(0.7f * W + div(chronoTex.width(), 3), 0.7f * H + div(chronoTex.height(), 3));
    saved = GUI::matrix();
    GUIUtility::RotateAroundPivot(rpmNeedleAngle(), Q);
    GUI::DrawTexture({Q.x, Q.y - div(dashboardArrow.height(), 3), static_cast<float>(dashboardArrow.width()) / 1.5f,
                      static_cast<float>(dashboardArrow.height()) / 1.5f},
                     dashboardArrow);
    GUI::setMatrix(saved);
}
