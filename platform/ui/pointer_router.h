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
    // Ends every tracked pointer without calling anyone (the scene is going).
    void reset() { pointers_.clear(); }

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
    Tracked* find(int id);

    std::vector<Tracked> pointers_;
};

} // namespace platform
