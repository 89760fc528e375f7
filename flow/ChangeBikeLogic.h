// ChangeBikeLogic: a zone of the level where the player may change bike or level. While
// the player's bike is inside, the interact button shows; releasing U (or the on-screen
// interact button) opens the choice canvases this zone offers; leaving closes them. The
// canvases' buttons call ChangeTheBike or ChangeScene. Sits on a trigger collider.
#pragma once

#include "platform/core/core.h"

#include <string>

class ChangeBikeLogic : public platform::Behaviour {
    VELOCORE_COMPONENT(ChangeBikeLogic)
public:
    platform::Ref<platform::GameObject> theCanvas;   // bike choice; its buttons call ChangeTheBike
    platform::Ref<platform::GameObject> lvlCanvas;   // level choice; its buttons call ChangeScene
    platform::Ref<platform::GameObject> cfObj;       // hidden while a choice is open
    platform::Ref<platform::GameObject> interactBtn; // shown while the player is inside
    bool changeLVL = false;
    bool changeBike = false;

    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    // Stores the choice under "Bike" and restarts the level, which then creates that bike.
    void ChangeTheBike(std::string bikeType);
    void ChangeScene(int index);
};
