/*
 * Copies the main camera's rotation on each Update; without a main camera the last rotation stays.
 */
#include "flow/TM_Rotate.h"

#include "platform/render/camera.h"

using namespace platform;

VELOCORE_REGISTER(TM_Rotate)

void TM_Rotate::reflect(TypeBuilder<TM_Rotate>&) {}

void TM_Rotate::Update() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    transform().setRotation(camera->transform().rotation());
}
