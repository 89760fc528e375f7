/*
 * Splits text into lines, settles on a pixel size and positions the lines in a box whose y runs
 * downwards. place() measures every line at the current size and, when asked to fit, lowers the
 * size and measures again until the block fits or the minimum is reached. Positions are worked out
 * once, after that loop, from the last widths and height.
 */
#include "platform/ui/text_layout.h"

#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The views point into the caller's text, which must outlive them. There is at least one line:
// empty text gives one empty line, and a newline at the end adds another, which place() relies on
// when it subtracts 1 from the count.
std::vector<std::string_view> TextLayout::splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Drops the carriage return of a Windows line ending, so that it is neither measured nor
        // drawn.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

TextLayout::Block TextLayout::place(Font& font, std::string_view text, int pixelSize, const Rect& box,
                                    TextAnchor anchor, bool shrinkToFit) {
    const std::vector<std::string_view> parts = splitLines(text);
    Block block;
    int px = std::clamp(pixelSize, Font::minPixelSize, Font::maxPixelSize);
    std::vector<float> widths(parts.size());
    float widest = 0.0f, height = 0.0f;
    while (true) {
        widest = 0.0f;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            widths[i] = font.measure(parts[i], px);
            widest = std::max(widest, widths[i]);
        }
        // The last line ends at its descent; the ones above it take a whole line each.
        height = font.lineHeight(px) * static_cast<float>(parts.size() - 1) + font.ascent(px) + font.descent(px);
        const bool fits = widest <= box.width && height <= box.height;
        // At the minimum size the loop ends even if the text is still too big, so the bounds may
        // pass the box.
        if (!shrinkToFit || fits || px <= std::max(minPixelSize, Font::minPixelSize)) break;
        // Straight to the size that fits where the text is much too big, then one step at a time
        // (glyph widths do not scale exactly with the size).
        const float ratio = std::min(box.width / std::max(widest, 1.0f), box.height / std::max(height, 1.0f));
        px = std::max(std::min(px - 1, static_cast<int>(std::floor(static_cast<float>(px) * ratio))),
                      std::max(minPixelSize, Font::minPixelSize));
    }
    block.pixelSize = px;
    // The enum runs row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float top = row == 0 ? box.y : row == 1 ? box.y + (box.height - height) * 0.5f : box.y + box.height - height;
    const float ascent = font.ascent(px), lineHeight = font.lineHeight(px);
    float minLeft = box.x + box.width, maxRight = box.x;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const float w = widths[i];
        const float left = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) * 0.5f : box.x + box.width - w;
        // Whole pixels keep the glyphs crisp when nothing turns them.
        Line line{parts[i], std::round(left), std::round(top + ascent + lineHeight * static_cast<float>(i)), w};
        minLeft = std::min(minLeft, line.left);
        maxRight = std::max(maxRight, line.left + w);
        block.lines.push_back(line);
    }
    // Text without width, such as bare newlines, gets zero-width bounds at the middle of the box,
    // whatever its alignment.
    if (widest <= 0.0f) minLeft = maxRight = std::round(box.x + box.width * 0.5f);
    block.bounds = {minLeft, std::round(top), maxRight - minLeft, height};
    return block;
}

} // namespace platform
