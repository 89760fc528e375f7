// IconPainter: the on-screen controls' symbols, drawn as shapes (no picture files):
//   "brake"        a brake disc with its calliper (rear brake)
//   "restart"      a circular arrow (back on the wheels where the bike lies)
//   "fullRestart"  a circular arrow round a start flag (back to the start point)
//   "stability"    a shield marked ESP (stability mode)
//   "reverse"      an arrow pointing back with an R (reverse gear)
//   "pause"        two bars
//   "grip"         concentric rings (a joystick knob's grip)
#pragma once

#include "platform/core/type_registry.h"
#include "platform/math/math_types.h"

#include <string>
#include <string_view>

namespace platform {

class Batcher2D;

struct IconName {
    std::string name;
    bool empty() const { return name.empty(); }
};

class IconPainter {
public:
    static bool known(std::string_view name);
    static std::string namesText();
    // Draws the icon centred in the box (pixels, upper-left origin); unknown names draw nothing.
    static void draw(Batcher2D& batch, std::string_view name, float x, float y, float w, float h,
                     const Vector4& color);
};

template <> struct FieldCodec<IconName> {
    static Json schema() { return {{"type", "text"}, {"doc", "an icon name (" + IconPainter::namesText() + ") or empty"}}; }
    static void read(const Json& j, IconName& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected an icon name as a text");
        v.name = j.get<std::string>();
        if (!v.name.empty() && !IconPainter::known(v.name)) {
            ctx.fail("expected an icon name (" + IconPainter::namesText() + "), found '" + v.name + "'");
        }
    }
    static void remap(IconName&, const RefRemap&) {}
    static Json write(const IconName& v) { return v.name; }
};

} // namespace platform
