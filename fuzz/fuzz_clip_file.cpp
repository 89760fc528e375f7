// Any text as a clip file: it is refused as a ContentError, or every track samples to finite
// rotations and positions over the whole clip (a NaN there would reach every bone).
#include "platform/anim/animation_library.h"
#include "platform/core/content_error.h"
#include "platform/core/json_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool finite(const platform::BoneSample& s) {
    if (s.rotation && !(std::isfinite(s.rotation->w) && std::isfinite(s.rotation->x) && std::isfinite(s.rotation->y) &&
                        std::isfinite(s.rotation->z)))
        return false;
    if (s.position && !(std::isfinite(s.position->x) && std::isfinite(s.position->y) && std::isfinite(s.position->z)))
        return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto clip = platform::AnimationLibrary::parseClip(platform::parseJsonText(text, "fuzz.json"), "fuzz",
                                                                "fuzz.json");
        for (const platform::BoneTrack& track : clip->tracks) {
            for (int i = 0; i <= 16; ++i) {
                const float t = clip->clipTime(clip->length * static_cast<float>(i) / 16.0f);
                if (!finite(clip->sample(track, t))) __builtin_trap();
            }
        }
    } catch (const platform::ContentError&) {
    }
    return 0;
}
