// The Camera component; see camera.h.
#include "platform/render/camera.h"

#include "platform/ui/screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// Lists the cameras that are switched on, chooses among them and turns screen points into world
// rays. Cameras join one shared list in OnEnable and leave it in OnDisable, and main() filters
// that list anew on each call, so it keeps no earlier choice. ScreenPointToRay uses the vertical
// angle after fitVertical has widened it, not the raw field.
VELOCORE_REGISTER(Camera)

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView).unit("deg");
    t.field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView).unit("deg");
    t.field("nearClipPlane", &Camera::nearClipPlane).unit("m");
    t.field("farClipPlane", &Camera::farClipPlane).unit("m");
    t.field("depth", &Camera::depth);
}

std::vector<Camera*>& Camera::live() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Camera::OnEnable() { live().push_back(this); }
// The list holds bare pointers that main() dereferences, so a camera has to be taken out before it
// is destroyed.
void Camera::OnDisable() { std::erase(live(), this); }

namespace {
// Where the camera comes in the scene's order: its object's, then its place on the object.
std::pair<std::uint64_t, std::size_t> sceneOrder(const Camera& camera) {
    const auto& components = camera.gameObject().components();
    std::size_t slot = 0;
    while (slot < components.size() && components[slot].get() != &camera) ++slot;
    // Pairs compare by creation number first; the slot decides only between cameras on one object.
    return {camera.gameObject().creationNumber(), slot};
}
} // namespace

Camera* Camera::main() {
    Engine* engine = Engine::current();
    Scene* scene = engine ? engine->activeScene() : nullptr;
    if (!scene) return nullptr;
    // The highest depth; of equals, the last in the scene's order.
    Camera* best = nullptr;
    // The list is in order of enabling, which changes as cameras are toggled, so equal depths are
    // settled by sceneOrder instead of by position here.
    for (Camera* camera : live()) {
        const GameObject& object = camera->gameObject();
        if (object.scene() != scene || object.isDestroyPending() || !object.activeInHierarchy() || !camera->enabled())
            continue;
        if (!best || camera->depth > best->depth ||
            (camera->depth == best->depth && sceneOrder(*camera) > sceneOrder(*best)))
            best = camera;
    }
    return best;
}

float Camera::fitVertical(float verticalDegrees, float minHorizontalDegrees, float aspect) {
    // Written as negated comparisons so that NaN also falls through to the unchanged vertical
    // angle.
    if (!(minHorizontalDegrees > 0.0f) || !(aspect > 0.0f)) return verticalDegrees;
    // Half-angle tangents scale with the aspect. For 90 degrees across at 4:3, tan 45 / 1.333 =
    // 0.75, giving about 73.7 degrees, which beats a vertical 60; at 2:1 it gives 53.1 and the 60
    // stays. The cap at 179 keeps the half angle below 90, where the tangent runs off to infinity.
    const float wanted = 2.0f * glm::degrees(std::atan(std::tan(glm::radians(std::min(minHorizontalDegrees, 179.0f)) * 0.5f) / aspect));
    return std::max(verticalDegrees, wanted);
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float halfHeight = std::tan(glm::radians(verticalFieldOfView(w / h)) * 0.5f);
    // The camera looks along its local +z with +x to the right and +y up.
    const Vector3 local{(2.0f * screenPoint.x / w - 1.0f) * halfHeight * (w / h),
                        (2.0f * screenPoint.y / h - 1.0f) * halfHeight, 1.0f};
    const Transform& t = transform();
    // Only rotation is applied to the direction, so the object's scale cannot skew it. The middle
    // of the screen gives local (0, 0, 1), straight ahead.
    return {t.position(), glm::normalize(t.rotation() * local)};
}

} // namespace platform
