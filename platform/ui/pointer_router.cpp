#include "platform/ui/pointer_router.h"

#include "platform/core/engine_call.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_behaviour.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_scene.h"

#include <algorithm>

namespace platform {
namespace {

// Depth first in drawing order; the last hit found is the topmost.
void hitTest(const Transform& t, Vector2 p, GameObject*& hit) {
    GameObject& o = t.gameObject();
    if (!o.activeSelf()) return;
    if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->raycastTarget && image->hits(p)) {
        hit = &o;
    } else if (auto* text = o.GetComponent<Text>(); text && text->enabled() && text->raycastTarget) {
        if (auto* rt = o.GetComponent<RectTransform>(); rt && rt->pixelRect().contains(p)) hit = &o;
    }
    for (const Transform* child : t.children()) hitTest(*child, p, hit);
}

GameObject* handlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components()) {
            if (c->enabled() && dynamic_cast<PointerBehaviour*>(c.get())) return o;
        }
        if (o->GetComponent<Canvas>()) break; // events stay inside their canvas
    }
    return nullptr;
}

template <typename F> void deliver(GameObject& target, const char* hook, F&& f) {
    // Index loop: a handler may add components; each call stands alone.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        auto* pb = dynamic_cast<PointerBehaviour*>(&c);
        if (!pb || !pb->isActiveAndEnabled()) continue;
        detail::callHook(c, hook, [&] { f(*pb); });
    }
}

} // namespace

GameObject* PointerRouter::raycast(Scene& scene, Vector2 p) {
    const UiScene* ui = scene.findExtension<UiScene>();
    if (!ui) return nullptr;
    GameObject* hit = nullptr;
    for (Canvas* canvas : ui->canvases()) {
        if (!canvas->shown()) continue;
        GameObject* inCanvas = nullptr;
        hitTest(canvas->transform(), p, inCanvas);
        if (inCanvas) hit = inCanvas;
    }
    return hit;
}

PointerRouter::Tracked* PointerRouter::find(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Tracked& t) { return t.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

void PointerRouter::route(Scene& scene, const PointerEvent& event, Component* camera) {
    Tracked* tracked = find(event.id);
    if (event.phase == PointerEvent::Phase::Down) {
        if (tracked) return; // already down: a repeated down changes nothing
        GameObject* hit = raycast(scene, event.position);
        pointers_.push_back({event.id, event.touch, Ref<GameObject>(handlerFor(hit)), Ref<Component>(camera),
                             event.position, event.position});
        Tracked& t = pointers_.back();
        GameObject* target = t.handler.get();
        if (!target) return;
        PointerEventData data;
        data.pointerId = event.id;
        data.touch = event.touch;
        data.position = data.pressPosition = event.position;
        data.pressEventCamera = t.camera;
        data.pointerPress = t.handler;
        data.objectUnderPointer.reset(hit);
        deliver(*target, "OnPointerDown", [&](PointerBehaviour& b) { b.OnPointerDown(data); });
        return;
    }
    if (!tracked) return;
    PointerEventData data;
    data.pointerId = event.id;
    data.touch = tracked->touch;
    data.position = event.position;
    data.pressPosition = tracked->pressPosition;
    data.delta = event.position - tracked->lastPosition;
    data.pressEventCamera = tracked->camera;
    data.pointerPress = tracked->handler;
    tracked->lastPosition = event.position;
    GameObject* target = tracked->handler.get();
    if (event.phase == PointerEvent::Phase::Up) {
        std::erase_if(pointers_, [&](const Tracked& t) { return t.id == event.id; });
        if (!target) return;
        data.objectUnderPointer.reset(raycast(scene, event.position));
        deliver(*target, "OnPointerUp", [&](PointerBehaviour& b) { b.OnPointerUp(data); });
        return;
    }
    if (!target) return;
    data.objectUnderPointer.reset(raycast(scene, event.position));
    deliver(*target, "OnPointerDrag", [&](PointerBehaviour& b) { b.OnPointerDrag(data); });
}

} // namespace platform
