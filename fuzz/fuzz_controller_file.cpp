// Any text as an animator controller file, its clips taken from the shipped content: it is
// refused as a ContentError, or it loads with finite parameters and blend points.
#include "platform/anim/animation_library.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/content_error.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path content = [] {
        platform::Log::setEcho(false);
        const char* dir = std::getenv("VELOCORE_CONTENT");
        return std::filesystem::path(dir ? dir : VELOCORE_CONTENT_DIR);
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto c = platform::AnimationLibrary::parseController(platform::parseJsonText(text, "fuzz.json"), "fuzz",
                                                                   "fuzz.json", content);
        for (const auto& p : c->parameters) {
            if (!std::isfinite(p.defaultValue)) __builtin_trap();
        }
        for (const auto& layer : c->layers) {
            if (!std::isfinite(layer.defaultWeight)) __builtin_trap();
            for (const auto& point : layer.blend) {
                if (!std::isfinite(point.position.x) || !std::isfinite(point.position.y)) __builtin_trap();
            }
        }
    } catch (const platform::ContentError&) {
    }
    return 0;
}
