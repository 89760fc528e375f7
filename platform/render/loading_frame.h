// LoadingFrame: what the window shows while a scene's programs are compiled: a dark screen
// with a bar across its lower middle that fills as the work is done. The screen alone is
// one clear of the whole window, with nothing for the driver to compile, so it can show the
// moment the window is open. The bar is two plain rectangles drawn by the 2D renderer, in
// the very state the frame's own 2D pass draws plain colour in: the program the driver
// compiles for the first bar is the one the 2D pass would have compiled anyway (part-window
// clears cost a software driver a compile of its own, 25 ms, for nothing else). Needs a
// current GL context.
#pragma once

#include "platform/ui/draw_list.h"

namespace platform {

class GlUiRenderer;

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
    // The bar as a 2D list: its empty part, then its done part over it.
    static DrawList bar(int width, int height, float done);
    // Into the window's framebuffer, all of it: the screen, and the bar through `ui`.
    static void draw(GlUiRenderer& ui, int width, int height, float done);
    // The dark screen without the bar.
    static void drawScreen();
};

} // namespace platform
