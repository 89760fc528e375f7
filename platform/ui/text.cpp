/*
 * Registers Text's fields and converts alignments to and from their scene-data names, using one
 * table for reading, writing and anchorName().
 */
#include "platform/ui/text.h"

namespace platform {
namespace {
// The order must match TextAnchor's values, because positions are cast straight to and from the
// enum; reordering one side alone would change what saved names mean.
constexpr const char* kAnchors[] = {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                    "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
}

void FieldCodec<TextAnchor>::read(const Json& j, TextAnchor& v, LoadContext& ctx) {
    for (int i = 0; i < 9; ++i) {
        // The match is exact, so a different case or a non-string value reaches the failure below.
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
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("raycastTarget", &Text::raycastTarget);
    t.field("shadowColor", &Text::shadowColor);
}

} // namespace platform
