// PointerRouter: delivers pointer events to the retained UI. A pointer going down is
// hit-tested against every raycast target of the shown canvases, topmost first (later
// canvases over earlier ones, later siblings over earlier ones); the object it hits,
// or the nearest parent carrying a PointerBehaviour, takes OnPointerDown, and from then
// on that pointer's drags and its release go to the same object, wherever the pointer
// goes. Each pointer id is tracked on its own, so two fingers work two controls.
#pragma once

#include "platform/core/ref.h"
#include "platform/input/input_backend.h"
#include "platform/math/math_types.h"

#include <vector>

namespace platform {

class Component;
class GameObject;
class Scene;

class PointerRouter {
public:
    // Delivers one event; `camera` is the camera active now (recorded at a press).
    void route(Scene& scene, const PointerEvent& event, Component* camera);
    // Forget the hit-test list: the UI may have changed since the last event (called at
    // the start of each frame's routing; presses and releases do it themselves).
    void invalidate() { targetsValid_ = false; }
    // Ends every tracked pointer without calling anyone (the scene is going).
    void reset() {
        pointers_.clear();
        targets_.clear();
        targetsValid_ = false;
    }

    // The topmost raycast target under a screen point (pixels, lower-left origin), or null.
    static GameObject* raycast(Scene& scene, Vector2 screenPoint);
    // Pointers down now.
    std::size_t activePointers() const { return pointers_.size(); }

private:
    struct Tracked {
        int id = 0;
        bool touch = false;
        Ref<GameObject> handler; // empty: went down on nothing that takes pointers
        Ref<Component> camera;
        Vector2 pressPosition{0.0f};
        Vector2 lastPosition{0.0f};
    };
    // The raycast targets of the shown canvases in drawing order, with their rectangles.
    struct Target {
        GameObject* object;
        float x, y, w, h;
        bool round;
    };
    Tracked* find(int id);
    GameObject* cachedRaycast(Scene& scene, Vector2 p);

    std::vector<Tracked> pointers_;
    std::vector<Target> targets_;
    bool targetsValid_ = false;
};

} // namespace platform
