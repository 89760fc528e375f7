// touchPedal: an on-screen button that holds one hub axis at a value while a finger is on it:
// the steer buttons (Horizontal -1 / +1) and the throttle and brake pedals (Vertical +1 / -1)
// of the split touch layout. Its release puts only its own axis back to exactly 0, so one
// thumb can steer while the other holds the throttle.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/pointer_behaviour.h"

class controlHub;

class touchPedal : public platform::PointerBehaviour {
    VELOCORE_COMPONENT(touchPedal)
public:
    std::string axis = "Horizontal"; // "Horizontal" or "Vertical"
    float value = 1.0f;              // written while held, -1 .. 1

    void Start() override;
    void OnPointerDown(platform::PointerEventData& event) override;
    void OnPointerUp(platform::PointerEventData& event) override;
    void OnDisable() override;

    bool held() const { return fingers > 0; }
    // Some steer button is held now (tilt steering gives way to it).
    static bool steeringHeld() { return steerFingers > 0; }

private:
    void release();
    float& target();

    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    int fingers = 0;
    static inline int steerFingers = 0;
};
