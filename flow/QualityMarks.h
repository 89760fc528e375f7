// QualityMarks: marks the pause panel's button of the graphics level in use, so the player
// sees which one is on; the buttons are listed in the quality levels' order (low first).
#pragma once

#include "platform/core/core.h"
#include "platform/ui/image.h"

#include <vector>

class QualityMarks : public platform::Behaviour {
    VELOCORE_COMPONENT(QualityMarks)
public:
    std::vector<platform::Ref<platform::Image>> buttons;
    platform::Vector4 activeColor{1.0f, 0.55f, 0.1f, 1.0f};
    platform::Vector4 idleColor{0.12f, 0.16f, 0.24f, 0.95f};

    void Update() override;
};
