// mobileControls: the on-screen joysticks and buttons of a touch screen. The right
// joystick steers and gives throttle and brake, the left one shifts the rider's
// weight; five named buttons hold the rear brake, restart, full restart, reverse and
// toggle the stability mode. It works only from the pointer events of the control
// that carries it and has no per-frame work. Each joystick is a background image
// whose local coordinates start at its lower-right corner, with its knob as child 0.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_behaviour.h"

class controlHub;

class mobileControls : public platform::PointerBehaviour {
    VELOCORE_COMPONENT(mobileControls)
public:
    platform::Ref<platform::Image> bgImgJoyRight;
    platform::Ref<platform::Image> bgImgJoyLeft;

    void Start() override;
    void OnPointerDrag(platform::PointerEventData& event) override;
    void OnPointerDown(platform::PointerEventData& event) override;
    void OnPointerUp(platform::PointerEventData& event) override;

    // Read-outs for tests and the dump: the joysticks' values (x, 0, z).
    platform::Vector3 rightValue() const { return inputVector; }
    platform::Vector3 leftValue() const { return inputVectorLeft; }

private:
    platform::Ref<platform::Image> joystickImg;
    platform::Ref<platform::Image> joystickImgLeft;
    platform::Vector3 inputVector{0.0f};
    platform::Vector3 inputVectorLeft{0.0f};
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
};
