/*
 * Polls the quality level every frame and recolours the buttons, so a change made elsewhere shows
 * too.
 */
#include "flow/QualityMarks.h"

#include "platform/services/quality_settings.h"

using namespace platform;

VELOCORE_REGISTER(QualityMarks)

void QualityMarks::reflect(TypeBuilder<QualityMarks>& t) {
    t.field("buttons", &QualityMarks::buttons);
    t.field("activeColor", &QualityMarks::activeColor);
    t.field("idleColor", &QualityMarks::idleColor);
}

void QualityMarks::Update() {
    const int active = QualitySettings::GetQualityLevel();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The list position is the level number, so an empty entry is skipped but still takes its
        // place.
        if (Image* image = buttons[i].get()) image->color = static_cast<int>(i) == active ? activeColor : idleColor;
    }
}
