// Text: text in its RectTransform's rectangle, in the shared font, one line per '\n'. The
// font size is in canvas units, so it grows with the canvas scale; where the text would not
// fit its rectangle it is drawn smaller until it does (TextLayout).
#pragma once

#include "platform/core/core.h"
#include "platform/ui/batcher2d.h"
#include "platform/ui/rect.h"

#include <string>

namespace platform {

template <> struct FieldCodec<TextAnchor> {
    static Json schema() { return {{"type", "enum"}, {"values", {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight", "lowerLeft", "lowerCenter", "lowerRight"}}}; }
    static void read(const Json& j, TextAnchor& v, LoadContext& ctx);
    static void remap(TextAnchor&, const RefRemap&) {}
    static Json write(const TextAnchor& v);
};

class Text : public Behaviour {
    VELOCORE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool raycastTarget = false;
    Vector4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f}; // one pixel down and right; alpha 0 for none

    static const char* anchorName(TextAnchor a);

    // The font size in pixels before fitting: fontSize times the canvas scale.
    int pixelSize() const;
    // Where the letters land on the screen now (pixels, origin lower left) and their fitted
    // size; not valid without a RectTransform, text or font.
    struct Placed {
        bool valid = false;
        int pixelSize = 0;
        Rect bounds;
    };
    Placed placed() const;
};

} // namespace platform
