#include "camera/camSwitcher.h"

#include "bike/controlHub.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

VELOCORE_REGISTER(camSwitcher)

void camSwitcher::reflect(TypeBuilder<camSwitcher>& t) {
    t.field("heightModifier", &camSwitcher::heightModifier).unit("1/s");
    t.field("backCamera", &camSwitcher::backCamera);
    t.field("aroundCamera", &camSwitcher::aroundCamera);
    t.field("cameraTarget", &camSwitcher::cameraTarget);
    t.field("dist", &camSwitcher::dist).unit("m");
    t.field("height", &camSwitcher::height).unit("m");
    t.field("orbitYaw", &camSwitcher::orbitYaw).unit("deg");
    t.operation("Orbit", &camSwitcher::Orbit);
}

void camSwitcher::Awake() {
    // A level loaded from the pause menu starts at normal speed.
    Time::setTimeScale(1.0f);
}

void camSwitcher::Start() {
    controlHub::find(ctrlHub, outsideControls);

    backCamera->setEnabled(true);
    aroundCamera->setEnabled(false);
    currentCamera = backCamera;

    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->freezeRotation = true;

    currentTargetAngle = cameraTarget->eulerAngles().z;
}

void camSwitcher::LateUpdate() {
    const float dt = Time::deltaTime();

    // Only the back camera is ever shown.
    backCamera->setEnabled(true);
    aroundCamera->setEnabled(false);
    backCamera->gameObject().SetActive(true);
    aroundCamera->gameObject().SetActive(false);
    currentCamera = backCamera;

    // Throttle widens the view, braking narrows it; it relaxes toward 60 degrees.
    Camera& cam = *currentCamera;
    float fov = cam.fieldOfView;
    fov += outsideControls->Vertical * 20.0f * dt;
    if (fov > 85.0f) fov = 85.0f;
    if (fov < 50.0f) fov = 50.0f;
    if (fov < 60.0f) fov += 10.0f * dt;
    if (fov > 60.0f) fov -= 10.0f * dt;
    cam.fieldOfView = fov;

    // Follow: behind the target along a lagging heading, at a lagging height.
    Transform& target = *cameraTarget;
    Transform& camTransform = cam.transform();
    const Vector3 targetPosition = target.position();
    const Vector3 targetAngles = target.eulerAngles();
    const float wantedYaw = targetAngles.y;
    const float wantedHeight = targetPosition.y + height;
    const float currentYaw = Mathf::LerpAngle(camTransform.eulerAngles().y - orbitYaw, wantedYaw, 3.0f * dt);
    const float currentHeight = Mathf::Lerp(camTransform.position().y, wantedHeight, heightModifier * dt);

    const float viewYaw = currentYaw + orbitYaw;
    Vector3 position = targetPosition;
    position -= Rotation::Euler(0.0f, viewYaw, 0.0f) * kForward * dist;
    position.y = currentHeight;

    // A tenth of the bike's roll; lying exactly flat or on its back keeps the last value.
    const float roll = targetAngles.z;
    if (roll > 0.0f && roll < 180.0f) {
        currentTargetAngle = roll / 10.0f;
    } else if (roll > 180.0f) {
        currentTargetAngle = (360.0f - roll) / -10.0f;
    }

    camTransform.setPositionAndRotation(position, Rotation::Euler(10.0f * height, viewYaw, currentTargetAngle));
}
