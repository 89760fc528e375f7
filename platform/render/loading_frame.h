// LoadingFrame: what the window shows while a scene's programs are compiled: a dark screen
// with a bar across its lower middle that fills as the work is done. Drawn with clears
// alone, so it has no program of its own. The screen alone is one clear of the whole
// window, with nothing for the driver to compile, so it can show the moment the window is
// open; the bar's part-window clears cost the driver one small compile (25 ms on a
// software one) the first time. Needs a current GL context.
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
    // The dark screen without the bar.
    static void drawScreen();
};

} // namespace platform
