// Camera: a viewpoint the renderer draws the scene from. Pure data, no GL, so
// scenes with cameras load and run headless; the render module picks the
// enabled camera with the highest depth each frame, and that one is main().
#pragma once

#include "platform/core/core.h"

#include <vector>

namespace platform {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
};

class Camera : public Behaviour {
    VELOCORE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;    // vertical, degrees
    // Degrees the view keeps across at the least (0: none): on a screen narrower than that at
    // `fieldOfView`, the vertical angle widens, so a scene framed for wide phones keeps its
    // sides on a 4:3 screen.
    float minHorizontalFieldOfView = 0.0f;
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres
    float depth = 0.0f;           // the enabled camera with the highest depth renders

    // The camera the player sees: of the enabled cameras on active objects of the active
    // scene, the one with the highest depth (the last of equals, as the renderer draws it).
    // Null when there is none.
    static Camera* main();

    // The vertical angle drawn on a screen of this width over height, degrees.
    float verticalFieldOfView(float aspect) const { return fitVertical(fieldOfView, minHorizontalFieldOfView, aspect); }
    static float fitVertical(float verticalDegrees, float minHorizontalDegrees, float aspect);

    // The ray from the camera through a point of the screen (pixels, origin lower left),
    // for a picture of Screen::width() by Screen::height().
    Ray ScreenPointToRay(Vector2 screenPoint) const;

    // Switched on and off cameras join and leave the list main() looks through (it is
    // asked every frame by scripts; walking the whole scene for it grew with the scenery).
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& live();
};

} // namespace platform
