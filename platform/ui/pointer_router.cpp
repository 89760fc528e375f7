/*
 * Turns raw pointer events into calls on UI controls. A press finds the topmost target, climbs to
 * the nearest object able to handle it and records that object; later drags and the release go to
 * the recorded object, whatever lies under the pointer by then. Hits come from a flat list of
 * targets, rebuilt when marked stale, which happens on every routed press and release.
 */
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
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!o.activeSelf()) return;
    if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->raycastTarget && image->hits(p)) {
        hit = &o;
    } else if (auto* text = o.GetComponent<Text>(); text && text->enabled() && text->raycastTarget) {
        if (auto* rt = o.GetComponent<RectTransform>(); rt && rt->pixelRect().contains(p)) hit = &o;
    }
    // Children come after their parent and overwrite its hit, because they are drawn on top of it.
    for (const Transform* child : t.children()) hitTest(*child, p, hit);
}

// Same walk as hitTest, collecting every target instead of testing a point.
template <typename Out> void collect(const Transform& t, Out& out) {
    // Appends parents before children, so the list ends up in drawing order, bottom first;
    // cachedRaycast depends on that.
    GameObject& o = t.gameObject();
    if (!o.activeSelf()) return;
    if (auto* image = o.GetComponent<Image>(); image && image->enabled() && image->raycastTarget) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const Rect r = rt->pixelRect();
            out.push_back({&o, r.x, r.y, r.width, r.height,
                           image->shape == ImageShape::Circle || image->shape == ImageShape::Ring});
        }
    } else if (auto* text = o.GetComponent<Text>(); text && text->enabled() && text->raycastTarget) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const Rect r = rt->pixelRect();
            out.push_back({&o, r.x, r.y, r.width, r.height, false});
        }
    }
    for (const Transform* child : t.children()) collect(*child, out);
}

// Climbs from the hit object to the first one with an enabled pointer behaviour, so pressing a
// label inside a button reaches the button. Returns null for a null hit.
GameObject* handlerFor(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const auto& c : o->components()) {
            if (c->enabled() && dynamic_cast<PointerBehaviour*>(c.get())) return o;
        }
        // Tested after the object's own components, so a handler on the canvas object itself is
        // still found.
        if (o->GetComponent<Canvas>()) break; // events stay inside their canvas
    }
    return nullptr;
}

// Calls the hook on each pointer behaviour of the object, not just the first.
template <typename F> void deliver(GameObject& target, const char* hook, F&& f) {
    // Index loop: a handler may add components; each call stands alone.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        Component& c = *target.components()[i];
        auto* pb = dynamic_cast<PointerBehaviour*>(&c);
        // Checked right before each call, so a behaviour that an earlier handler switched off is
        // skipped.
        if (!pb || !pb->isActiveAndEnabled()) continue;
        detail::callHook(c, hook, [&] { f(*pb); });
    }
}

} // namespace

// Walks the canvases afresh without using the cached list. A later canvas with a hit replaces an
// earlier one, so their order decides which is on top.
GameObject* PointerRouter::raycast(Scene& scene, Vector2 p) {
    const UiScene* ui = scene.findExtension<UiScene>();
    if (!ui) return nullptr;
    GameObject* hit = nullptr;
    for (Canvas* canvas : ui->canvases()) {
        if (!canvas->shown()) continue;
        // A separate result per canvas: one without a hit leaves the earlier find in place.
        GameObject* inCanvas = nullptr;
        hitTest(canvas->transform(), p, inCanvas);
        if (inCanvas) hit = inCanvas;
    }
    return hit;
}

GameObject* PointerRouter::cachedRaycast(Scene& scene, Vector2 p) {
    if (!targetsValid_) {
        targets_.clear();
        if (const UiScene* ui = scene.findExtension<UiScene>()) {
            for (Canvas* canvas : ui->canvases()) {
                if (canvas->shown()) collect(canvas->transform(), targets_);
            }
        }
        targetsValid_ = true;
    }
    // Searching from the back meets the topmost target first, so the first match is the answer.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        const Target& t = *it;
        // The left and lower edges belong to the target, the right and upper ones do not: with x =
        // 0 and w = 100, 0 is inside and 100 is outside.
        if (p.x < t.x || p.x >= t.x + t.w || p.y < t.y || p.y >= t.y + t.h) continue;
        if (t.round) {
            const float dx = (p.x - (t.x + t.w * 0.5f)) / (t.w * 0.5f), dy = (p.y - (t.y + t.h * 0.5f)) / (t.h * 0.5f);
            if (dx * dx + dy * dy > 1.0f) continue;
        }
        return t.object;
    }
    return nullptr;
}

// The result points into the vector, so it must not be used after an entry is added or erased.
PointerRouter::Tracked* PointerRouter::find(int id) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Tracked& t) { return t.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

// Handles one event. Drags and releases of an id with no recorded press are ignored.
void PointerRouter::route(Scene& scene, const PointerEvent& event, Component* camera) {
    Tracked* tracked = find(event.id);
    if (event.phase == PointerEvent::Phase::Down) {
        if (tracked) return; // already down: a repeated down changes nothing
        GameObject* hit = cachedRaycast(scene, event.position);
        targetsValid_ = false; // the handler may change the UI
        // Recorded even when no handler was found, so that the pointer's repeated downs are still
        // ignored and sliding onto a control later does not press it.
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
        // The object actually hit, which may be a descendant of the handler.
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
    // Movement since this pointer's previous event: from (10, 10) to (13, 9) gives (3, -1).
    data.delta = event.position - tracked->lastPosition;
    data.pressEventCamera = tracked->camera;
    data.pointerPress = tracked->handler;
    tracked->lastPosition = event.position;
    GameObject* target = tracked->handler.get();
    if (event.phase == PointerEvent::Phase::Up) {
        // Everything needed was copied out above, because erasing ends the life of `tracked`.
        // Removing the entry before the handler runs means the id is already free for a new press.
        std::erase_if(pointers_, [&](const Tracked& t) { return t.id == event.id; });
        if (!target) return;
        data.objectUnderPointer.reset(cachedRaycast(scene, event.position));
        // Cleared after the lookup but before the handler, so the next lookup sees whatever the
        // handler changes.
        targetsValid_ = false;
        deliver(*target, "OnPointerUp", [&](PointerBehaviour& b) { b.OnPointerUp(data); });
        return;
    }
    if (!target) return;
    data.objectUnderPointer.reset(cachedRaycast(scene, event.position));
    deliver(*target, "OnPointerDrag", [&](PointerBehaviour& b) { b.OnPointerDrag(data); });
}

} // namespace platform
