// Any text as content/product.json: the product texts and the ads settings are read, or the
// file is refused as a ContentError (never the JSON library's own type error); every advert
// time read is finite and a banner refresh is never short enough to overflow its count.
#include "platform/core/content_error.h"
#include "platform/core/json_text.h"
#include "platform/services/ads/ads_settings.h"
#include "platform/services/product_settings.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = fs::temp_directory_path() / ("velocore-fuzz-product-" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        (void)platform::ProductSettings::load(file);
    } catch (const platform::ContentError&) {
    }
    try {
        const platform::AdsSettings s = platform::AdsSettings::load(file);
        if (!std::isfinite(s.initializeAfter)) __builtin_trap();
        for (const auto& [name, p] : s.placements) {
            if (!std::isfinite(p.readyAfter) || !std::isfinite(p.length)) __builtin_trap();
            if (p.refreshAfter != 0.0f && !(p.refreshAfter >= 1.0f)) __builtin_trap();
        }
    } catch (const platform::ContentError&) {
    }
    return 0;
}
