// TextLayout: where a block of text goes inside a rectangle. The text is split into lines at
// '\n'; the block is placed by the anchor (each line aligned on its own, left, centre or right);
// with `shrinkToFit` the pixel size steps down until the widest line and the block's height fit
// the rectangle, so a label never runs out of its box on a small screen. Used by the batcher
// to draw and by the scene dump to report where text lies, so both agree to the pixel.
#pragma once

#include "platform/ui/batcher2d.h"
#include "platform/ui/rect.h"

#include <string_view>
#include <vector>

namespace platform {

class Font;

class TextLayout {
public:
    static constexpr int minPixelSize = 6; // smaller than this is unreadable: it may then run out

    struct Line {
        std::string_view text;
        float left = 0.0f;     // pixels, upper-left origin
        float baseline = 0.0f; // pixels from the top
        float width = 0.0f;
    };
    struct Block {
        int pixelSize = 0;
        std::vector<Line> lines;
        Rect bounds; // the inked extent: widest line by the lines' height, upper-left origin, y down
    };

    // `box` in pixels with the origin at the upper left, y down.
    static Block place(Font& font, std::string_view text, int pixelSize, const Rect& box, TextAnchor anchor,
                       bool shrinkToFit);
    static std::vector<std::string_view> splitLines(std::string_view text);
};

} // namespace platform
