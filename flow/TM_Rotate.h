// TM_Rotate: keeps its object turned the way the main camera looks, so a sign or a label
// always shows the viewer the same face.
#pragma once

#include "platform/core/core.h"

class TM_Rotate : public platform::Behaviour {
    VELOCORE_COMPONENT(TM_Rotate)
public:
    void Update() override;
};
