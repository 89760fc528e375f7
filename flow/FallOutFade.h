// FallOutFade: what the player sees when the bike leaves the level. Once the bike is below
// the level's floor the chase camera stops following it (it would show the empty space
// under the level) and a black cover fades in over the view; the fall-out volume further
// down restarts the level, which starts with the cover hidden again.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/image.h"

class camSwitcher;
class pro_bike5;

class FallOutFade : public platform::Behaviour {
    VELOCORE_COMPONENT(FallOutFade)
public:
    float floorY = -3.0f;      // metres: a bike whose root is below this has left the level
    float fadeSeconds = 0.6f;  // seconds from clear to black
    platform::Ref<camSwitcher> chaseCamera;
    platform::Ref<platform::Image> cover; // a full-screen black image, its object hidden until needed

    bool falling() const { return fell; }
    void Update() override;

private:
    platform::Ref<pro_bike5> bike;
    bool fell = false;
    float shown = 0.0f; // the cover's opacity, 0..1
};
