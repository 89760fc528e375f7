// Registration of the Camera component; see camera.h.
#include "platform/render/camera.h"

namespace platform {

VELOCORE_REGISTER(Camera)

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
}

} // namespace platform
