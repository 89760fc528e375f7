// The CPU mip chain; see mip_levels.h.
#include "platform/render/mip_levels.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// a + (b - a) / 2, rounded half up.
int between(int a, int b) { return a + ((b - a + 1) >> 1); }

} // namespace

// The two-step rounding can differ from a plain average of four: texels 0, 1 over 0, 0 give 1
// across the top, 0 across the bottom and then 1, where 0.25 would round to 0.
TextureImage MipLevels::half(const TextureImage& image) {
    TextureImage out;
    if (image.empty()) return out;
    // A 1 x 1 image gives 1 x 1 again, so a caller building a chain has to stop there itself.
    out.width = std::max(1, image.width / 2);
    out.height = std::max(1, image.height / 2);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    auto at = [&image](int x, int y, int c) {
        // The clamp matters only for a side of one texel, which is then read twice. A width of 5
        // gives 2 texels, read from columns 0 to 3.
        x = std::min(x, image.width - 1);
        y = std::min(y, image.height - 1);
        return int(image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)]);
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int top = between(at(2 * x, 2 * y, c), at(2 * x + 1, 2 * y, c));
                const int bottom = between(at(2 * x, 2 * y + 1, c), at(2 * x + 1, 2 * y + 1, c));
                out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                          static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(between(top, bottom));
            }
        }
    }
    return out;
}

} // namespace platform
