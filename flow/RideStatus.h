// RideStatus: what the player can see of the ride's state in a level. Every frame it writes
// the HUD line (stability mode and reverse on or off, and the keys, or none where the touch
// controls are in use), shows the crash prompt while the bike lies crashed (how to restart:
// R or the restart button), and lights the touch controls' ESP and REVERSE buttons while
// their mode is on. The texts are the scene's; "{esp}" and "{reverse}" read ON or OFF.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class controlHub;
class pro_bike5;

class RideStatus : public platform::Behaviour {
    VELOCORE_COMPONENT(RideStatus)
public:
    platform::Ref<platform::Text> hudLine;
    std::string keysLine;  // the HUD line while the keyboard (or a controller) is in use
    std::string touchLine; // the HUD line while the touch controls are
    platform::Ref<platform::GameObject> crashPrompt; // shown while the bike is crashed
    platform::Ref<platform::Text> crashText;
    std::string crashKeys;  // the prompt's text for the keyboard
    std::string crashTouch; // and for the touch controls
    platform::Ref<platform::Canvas> touchCanvas; // the touch controls (may stay empty)
    platform::Ref<platform::Image> espButton;
    platform::Ref<platform::Image> reverseButton;
    platform::Vector4 buttonOn{1.0f, 0.55f, 0.1f, 0.9f};
    platform::Vector4 buttonOff{0.08f, 0.1f, 0.14f, 0.55f};

    // Whether the touch controls are what the player uses now: a finger (or the mouse) moved
    // last, or nothing moved yet and the touch controls show.
    bool touchInUse() const;
    static std::string fill(std::string text, bool esp, bool reverse);

    void Start() override;
    void Update() override;

private:
    platform::Ref<platform::GameObject> ctrlHub;
    platform::Ref<controlHub> outsideControls;
    platform::Ref<pro_bike5> bike; // found once the bike exists
};
