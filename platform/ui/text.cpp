/*
 * Converts alignment names to values and back, registers the text's fields and reports where its
 * letters land. placed() scales the font size by the canvas, flips the rectangle to an upper-left
 * origin, lets TextLayout fit the lines and flips the resulting bounds back. It measures afresh at
 * each call, and the dump takes its bounds and fitted size from it.
 */
#include "platform/ui/text.h"

#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// Indexed by the numeric TextAnchor value for both reading and writing, so the order here must
// stay that of the enum.
constexpr const char* kAnchors[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                    "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
}

void FieldCodec<TextAnchor>::read(const Json& j, TextAnchor& v, LoadContext& ctx) {
    for (int i = 0; i < 9; ++i) {
        if (j == kAnchors[i]) {
            v = static_cast<TextAnchor>(i);
            return;
        }
    }
    ctx.fail("expected an alignment: upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight, "
             "lowerLeft, lowerCenter or lowerRight");
}

Json FieldCodec<TextAnchor>::write(const TextAnchor& v) { return kAnchors[static_cast<int>(v)]; }

const char* Text::anchorName(TextAnchor a) { return kAnchors[static_cast<int>(a)]; }

VELOCORE_REGISTER(Text)

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize).unit("px");
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
    t.field("shadowColor", &Text::shadowColor);
    // Where the text's letters land at the end of the run (pixels, origin lower left) and the
    // pixel size they were drawn at after fitting, so a test sees overflow without a picture.
    t.dumpExtra([](const Text& text, Json& out) {
        const Text::Placed p = text.placed();
        // Both keys are left out when nothing was placed, so a dump without them differs from one
        // with zero-sized bounds.
        if (!p.valid) return;
        out["textBounds"] = {{"x", p.bounds.x}, {"y", p.bounds.y}, {"width", p.bounds.width},
                             {"height", p.bounds.height}};
        out["drawnFontSize"] = p.pixelSize;
    });
}

int Text::pixelSize() const {
    const auto* rt = gameObject().GetComponent<RectTransform>();
    const float scale = rt ? rt->canvasScale() : 1.0f;
    // Rounds to the nearest pixel, so 24 at scale 1.5 gives 36; a zero or negative size, or a tiny
    // scale, still gives 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
}

Text::Placed Text::placed() const {
    Placed out;
    const auto* rt = gameObject().GetComponent<RectTransform>();
    Font& font = Font::shared();
    if (!rt || text.empty() || !font.valid()) return out;
    const Rect px = rt->pixelRect();
    const float screenHeight = static_cast<float>(Screen::height());
    // The layout counts y downwards, so the box starts at its upper edge: on a screen 720 high, a
    // rectangle from y 100 to 150 starts at 570.
    const Rect box(px.x, screenHeight - px.yMax(), px.width, px.height);
    const TextLayout::Block block = TextLayout::place(font, text, pixelSize(), box, alignment, true);
    out.valid = true;
    out.pixelSize = block.pixelSize;
    // The lower edge becomes y again: bounds at 570 with height 30 end at 600, giving 120.
    out.bounds = {block.bounds.x, screenHeight - block.bounds.yMax(), block.bounds.width, block.bounds.height};
    return out;
}

} // namespace platform
