// QualitySettings: the graphics quality levels and the one in use. The index is
// kept in the settings store ("QualityLevel"), so it survives restarts; the
// renderer reads it every frame, so a change takes effect on the next frame.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

struct QualityLevel {
    const char* name;
    int shadowMapSize;   // texels a side; 0 = no shadows
    int msaaSamples;     // 0 = no multisampling
    float viewDistance;  // metres: far clip limit and where the fog closes
    float shadowRadius;  // metres around the camera that the shadow map covers
    float renderScale;   // 0.5..1: the 3D view is drawn at this fraction of the window's size, then sharpened up
    // Plainer shading for slow devices: matte surfaces without the sun's highlight, textured
    // ground without its broad light and dark patches, fog in the horizon's colour.
    bool plainShading = false;
    // Textures blend between their two nearest mip levels (else each pixel reads the nearest
    // one: half the reads, faint steps in sharpness across the ground).
    bool trilinearTextures = true;
};

class QualitySettings {
public:
    static constexpr int levelCount = 3;
    static constexpr int defaultLevel = 1;

    // The stored index, or the default when nothing (or something unreadable) is stored.
    static int GetQualityLevel();
    // Stored at once; the renderer rebuilds its multisampled targets and shadow map before
    // it draws the next frame. An index outside [0, levelCount) is logged and changes nothing.
    static void SetQualityLevel(int index);
    static const QualityLevel& level(int index);
    static const QualityLevel& current() { return level(GetQualityLevel()); }
    // "low", "medium", "high" to an index.
    static std::optional<int> indexOf(std::string_view name);
};

} // namespace platform
