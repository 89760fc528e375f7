// The Camera component; see camera.h.
#include "platform/render/camera.h"

#include "platform/ui/screen.h"

#include <cmath>

namespace platform {

VELOCORE_REGISTER(Camera)

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
}

Camera* Camera::main() {
    Engine* engine = Engine::current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (const auto& object : scene->objects()) {
        if (!object || object->isDestroyPending() || !object->activeInHierarchy()) continue;
        for (Camera* camera : object->GetComponents<Camera>()) {
            if (!camera->enabled()) continue;
            if (best && camera->depth < best->depth) continue;
            best = camera;
        }
    }
    return best;
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    // The camera looks along its local +z with +x to the right and +y up.
    const Vector3 local{(2.0f * screenPoint.x / w - 1.0f) * halfHeight * (w / h),
                        (2.0f * screenPoint.y / h - 1.0f) * halfHeight, 1.0f};
    const Transform& t = transform();
    return {t.position(), glm::normalize(t.rotation() * local)};
}

} // namespace platform
