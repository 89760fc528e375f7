// Screen: the size of the picture the game draws, in pixels. The run sets it (the window's
// drawable size, or --width/--height headless); the immediate GUI, the UI layout and
// camera rays through screen points read it.
#pragma once

namespace platform {

class Screen {
public:
    static int width();
    static int height();
    static void setSize(int widthPixels, int heightPixels);
};

} // namespace platform
