// Quality levels; see quality_settings.h.
#include "platform/services/quality_settings.h"

#include "platform/core/log.h"
#include "platform/services/settings.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

// Keeps the chosen graphics level as one digit of text in Settings and turns it into a row of a
// fixed table. Nothing is cached here, so each lookup reads the stored text again.
constexpr const char* kSettingKey = "QualityLevel";

// Row order is the stored index, so reordering changes what saved choices mean. Rows that omit the
// last two fields take the struct's defaults.
const QualityLevel kLevels[QualitySettings::levelCount] = {
    {"low", 0, 0, 350.0f, 0.0f, 0.5f, true, false},
    {"medium", 1024, 2, 600.0f, 45.0f, 0.75f},
    {"high", 2048, 4, 1200.0f, 70.0f, 1.0f},
};

} // namespace

int QualitySettings::GetQualityLevel() {
    const std::string stored = Settings::GetString(kSettingKey);
    // Only "0", "1" and "2" pass; "3", "02" or empty text give the default.
    if (stored.size() == 1 && stored[0] >= '0' && stored[0] < '0' + levelCount) return stored[0] - '0';
    return defaultLevel;
}

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= levelCount) {
        Log::warning("SetQualityLevel: no quality level " + std::to_string(index) + " (0 to " +
                     std::to_string(levelCount - 1) + "); staying at " + level(GetQualityLevel()).name);
        return;
    }
    // Without the HasKey test, choosing level 1 on a fresh store would match the default and never
    // be stored.
    if (index == GetQualityLevel() && Settings::HasKey(kSettingKey)) return;
    Settings::SetString(kSettingKey, std::to_string(index));
    Log::info(std::string("quality level ") + kLevels[index].name);
}

const QualityLevel& QualitySettings::level(int index) { return kLevels[std::clamp(index, 0, levelCount - 1)]; }

std::optional<int> QualitySettings::indexOf(std::string_view name) {
    for (int i = 0; i < levelCount; ++i) {
        if (name == kLevels[i].name) return i;
    }
    return std::nullopt;
}

} // namespace platform
