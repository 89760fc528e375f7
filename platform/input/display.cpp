// The display's density; see display.h.
#include "platform/input/display.h"

#include <cmath>

#if VELOCORE_WITH_WINDOW
#include <SDL2/SDL.h>
#endif

namespace platform {

namespace {

// Returned by reference so that overrideDpi writes the same value dpi() reads; it starts empty,
// meaning no override.
std::optional<float>& overridden() {
    static std::optional<float> dpi;
    return dpi;
}

bool plausible(float dpi) { return std::isfinite(dpi) && dpi >= 20.0f && dpi <= 2000.0f; }

} // namespace

float Display::dpi() {
    if (overridden()) return *overridden();
#if VELOCORE_WITH_WINDOW
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return fallbackDpi;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // Without a current GL window, or when SDL reports a negative index for it, display 0 is asked
    // instead.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) display = 0;
    float diagonal = 0.0f;
    if (SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 && plausible(diagonal)) return diagonal;
#endif
    return fallbackDpi;
}

void Display::overrideDpi(std::optional<float> dpi) {
    // An implausible value clears an earlier override too: after 300, passing 5 brings back the
    // display's own figure.
    overridden() = dpi && plausible(*dpi) ? dpi : std::nullopt;
}

} // namespace platform
