// TouchKey: an on-screen control of the touch kit that stands for a key: held while a
// pointer is down on it, so game code reading the key (the interact key U, Escape) sees
// the control as that key, pressed and released, from the next frame on.
#pragma once

#include "platform/core/core.h"
#include "platform/input/key_code.h"
#include "platform/ui/pointer_behaviour.h"

#include <string>

namespace platform {

class TouchKey : public PointerBehaviour {
    VELOCORE_COMPONENT(TouchKey)
public:
    std::string key = "U"; // a key name as input scripts write it

    void Awake() override;
    void OnPointerDown(PointerEventData& event) override;
    void OnPointerUp(PointerEventData& event) override;
    // Hidden while held (the player left the zone): the key goes up, it does not stick.
    void OnDisable() override;

    // Holds or releases the key from code (tests, input scripts with a `call` line).
    void Press();
    void Release();

private:
    void hold(bool held);
    KeyCode code = KeyCode::None;
    int pointers = 0;
};

} // namespace platform
