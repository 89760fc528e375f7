#include "flow/startScript.h"

#include "platform/ui/ads_overlay.h"

#include "platform/ui/gui.h"
#include "platform/ui/screen.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/services/scene_loading.h"
#include "platform/services/settings.h"

#include <string>

using namespace platform;

VELOCORE_REGISTER(startScript)

void startScript::reflect(TypeBuilder<startScript>& t) {
    t.field("menuCam", &startScript::menuCam);
    t.field("mobileDevice", &startScript::mobileDevice);
    t.field("targets", &startScript::targets);
}

namespace {

constexpr float kCameraSwing = 0.25f; // degrees per second
constexpr float kDeviceSwing = 10.5f; // degrees per second: fast enough to read as a quiver

// Turns the transform about its own up axis, then turns back near a yaw of 1 and forward
// near 359, so it rocks across the two degrees around 0. At exactly 5 both tests hold and
// the second wins: forward.
void swing(Transform& t, float& rate, float speed) {
    t.Rotate(Vector3(0.0f, rate * Time::deltaTime(), 0.0f));
    float y = t.eulerAngles().y;
    if (y >= 1.0f && y <= 5.0f) rate = -speed;
    y = t.eulerAngles().y;
    if (y <= 359.0f && y >= 5.0f) rate = speed;
}

} // namespace

void startScript::Update() {
    swing(*menuCam, camShift, kCameraSwing);
    swing(*mobileDevice, devShift, kDeviceSwing);

    if (!Input::GetMouseButtonDown(0)) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(Input::MousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit)) return;
    const GameObject& object = hit.rigidbody ? hit.rigidbody->gameObject() : hit.collider->gameObject();
    for (const StartTarget& target : targets) {
        if (object.name() == target.object) {
            // The tapped model is also the player's choice of bike: a player who taps the
            // chopper expects to ride it. The phone chooses no bike.
            if (!target.bike.empty()) Settings::SetString("Bike", target.bike);
            SceneLoading::LoadScene(target.scene);
            return;
        }
    }
}

std::array<startScript::Label, 3> startScript::labels(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Each line is centred in a row as wide as the screen, at the rows' heights (whole-number
    // division of the height for the two title rows). The title rows move down as one where
    // the advert banner's strip at the top would hide the first.
    const AdsOverlay::Box banner = AdsOverlay::bannerBox(width, height);
    constexpr float gap = 8.0f; // pixels between the banner strip and the first line
    const float shift = std::max(0.0f, banner.y + banner.h + gap - static_cast<float>(height / 20));
    return {{
        {"Welcome to", 40, 0.0f, static_cast<float>(height / 20) + shift, w, 90.0f},
        {"VELOCORE RIDE SET", 40, 0.0f, static_cast<float>(height / 7) + shift, w, 90.0f},
        {"Choose your bike", 30, 0.0f, h / 1.1f, w, 90.0f},
    }};
}

// A fresh style for each text: only the size, the colour and the centring are set, not wrapped.
void startScript::OnGUI() {
    for (const Label& label : labels(Screen::width(), Screen::height())) {
        GUIStyle style;
        style.fontSize = label.fontSize;
        style.textColor = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
        style.alignment = TextAnchor::UpperCenter;
        GUI::Label(Rect(label.x, label.y, label.w, label.h), label.text, style);
    }
}
