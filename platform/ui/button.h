// Button: a control that, when a pointer goes down on it and is released over it,
// calls the operations of `onClick` in order (see ButtonCall). While held down its
// image shows darker.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/button_call.h"
#include "platform/ui/pointer_behaviour.h"

#include <cstdint>
#include <vector>

namespace platform {

class Button : public PointerBehaviour {
    VELOCORE_COMPONENT(Button)
public:
    std::vector<ButtonCall> onClick;
    bool interactable = true;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;

    // Runs the click now (input scripts and tests press buttons by name this way too).
    void Click();
    // Pointers down on it right now.
    bool pressed() const { return held_ > 0; }
    // Clicks of every button so far, counted before their calls run: the interface sound
    // polls it for a change, as the game polls published state.
    static std::uint64_t clickCount();

private:
    int held_ = 0;
};

} // namespace platform
