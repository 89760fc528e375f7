// camSwitcher: the chase camera of a riding level. After all frame updates it
// places the back camera behind the spawned bike, lets height and heading lag,
// rolls it by a tenth of the bike's roll and breathes the field of view with
// the throttle. Creating it also puts the time scale back to normal speed.
#pragma once

#include "platform/core/core.h"
#include "platform/render/camera.h"

class controlHub;

class camSwitcher : public platform::Behaviour {
    VELOCORE_COMPONENT(camSwitcher)
public:
    float heightModifier = 0.0f; // per second: fraction of the height gap closed = heightModifier * dt
    platform::Ref<platform::Camera> backCamera;
    platform::Ref<platform::Camera> aroundCamera;
    platform::Ref<platform::Transform> cameraTarget; // set by GameManager when it spawns the bike
    float dist = 3.0f;   // metres behind the target
    float height = 1.0f; // metres above the target's origin; pitch is 10 * height degrees
    float orbitYaw = 0.0f; // degrees the camera stands round the target from straight behind (90: its left side)

    // Moves the camera round the target (a side or front view for screenshots and replays).
    void Orbit(float degrees) { orbitYaw = degrees; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    platform::Ref<platform::Camera> currentCamera;
    float currentTargetAngle = 0.0f; // camera roll, degrees
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
};
