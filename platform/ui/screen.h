// Screen: the size of the drawable surface in pixels (the window, or --width and
// --height headless). 1280 x 720 when no UI module runs.
#pragma once

namespace platform {

class Screen {
public:
    static int width();
    static int height();
};

} // namespace platform
