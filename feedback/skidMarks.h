// skidMarks: leaves tyre marks on the ground, on the bike object beside pro_bike5.
// Every fixed step in which the rear wheel slides sideways (its grip lowered below
// half) or the front brake bites, it copies the mark template at the wheel's ground
// contact, turned to point back at the previous mark of either wheel. Each copy
// removes itself (skidMarksDestroy); the bike keeps no list of its marks.
#pragma once

#include "platform/core/core.h"
#include "platform/physics/wheel_hit.h"

class pro_bike5;

class skidMarks : public platform::Behaviour {
    VELOCORE_COMPONENT(skidMarks)
public:
    platform::Ref<pro_bike5> linkToBike;
    platform::Ref<platform::Transform> skidMarkDecal; // the mark template

private:
    platform::WheelHit hit;
    platform::Vector3 skidMarkPos{0.0f};
    platform::Quaternion rotationToLastSkidmark{1.0f, 0.0f, 0.0f, 0.0f};
    platform::Vector3 lastSkidMarkPos{0.0f}; // of either wheel; (0, 0, 0) until the first mark
    platform::Vector3 relativePos{0.0f};

public:
    void Start() override;
    void FixedUpdate() override;

private:
    // `width`: the template's x scale for this and later copies (rear 1.0, front 0.6).
    void placeMark(float width);
};
