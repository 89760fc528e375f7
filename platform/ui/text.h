// Text: one line of text in its RectTransform's rectangle, in the shared font. The
// font size is in canvas units, so it grows with the canvas scale.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/batcher2d.h"

#include <string>

namespace platform {

template <> struct FieldCodec<TextAnchor> {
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
};

} // namespace platform
