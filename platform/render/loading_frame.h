// LoadingFrame: what the window shows while a scene's programs are compiled: a dark screen
// with a bar across its lower middle that fills as the work is done. Drawn with clears
// alone, so it has no program of its own for the driver to compile before it can show:
// it is on screen within a few milliseconds of the window opening. Needs a current GL context.
#pragma once

namespace platform {

class LoadingFrame {
public:
    // A rectangle in pixels from the lower left corner, as GL counts them.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Layout {
        Box track, fill; // the whole bar, and its done part from the left
    };
    // Where the bar lies in a window of this size with `done` (0 to 1) of the work done.
    static Layout layout(int width, int height, float done);
    // Into the window's framebuffer, all of it.
    static void draw(int width, int height, float done);
};

} // namespace platform
