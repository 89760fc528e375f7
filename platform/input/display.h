// Display: what the game needs to know of the screen it shows on, for sizing touch
// controls in millimetres rather than pixels: its density in dots per inch. The figure is
// SDL's (the diagonal DPI of the display holding the game's window, in its pixels); when
// the platform cannot tell (headless, no video, a driver without the figure, a nonsense
// value) it is 160 dpi, the density phone layouts are drawn for.
#pragma once

#include <optional>

namespace platform {

class Display {
public:
    static constexpr float fallbackDpi = 160.0f;

    static float dpi();
    // Pixels covering `millimetres` on the screen at dpi().
    static float pixelsFromMillimetres(float millimetres) { return millimetres * dpi() / 25.4f; }
    // Tests and layout tools: this density instead of the display's; nullopt goes back to it.
    static void overrideDpi(std::optional<float> dpi);
};

} // namespace platform
