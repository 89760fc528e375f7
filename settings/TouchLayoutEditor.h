// TouchLayoutEditor: the screen on which the player moves and resizes the on-screen controls.
// It lies over the whole screen and takes every pointer while it shows, so nothing reaches the
// bike. A finger down on a control drags it; down on its resize corner (the upper-right
// handleMillimetres square) drags that corner, the lower-left one staying put. The touch
// layout keeps each control on screen and at least its minimum size; the rectangles are stored
// at each release. The controls are outlined (the one held in the accent colour) while it shows.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/pointer_behaviour.h"

#include <string>

class TouchLayout;

class TouchLayoutEditor : public platform::PointerBehaviour {
    VELOCORE_COMPONENT(TouchLayoutEditor)
public:
    float handleMillimetres = 7.0f; // side of the resize corner

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(platform::PointerEventData& event) override;
    void OnPointerDrag(platform::PointerEventData& event) override;
    void OnPointerUp(platform::PointerEventData& event) override;
    void OnGUI() override;

private:
    TouchLayout* layout() const;

    std::optional<bool> touchControlsBefore;
    std::string held;      // the control being moved or resized
    bool resizing = false;
    platform::Vector2 grab{0.0f}; // millimetres: pointer minus the rectangle's corner it moves
    int pointer = -1;
};
