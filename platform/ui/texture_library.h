// TextureLibrary: the pictures scene data names as assets ({"asset": "texture/NAME"}),
// all drawn by the game's own code when their pixels are first read, and shared from then on.
#pragma once

#include "platform/core/type_registry.h"
#include "platform/math/math_types.h"
#include "platform/ui/texture2d.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextureLibrary {
public:
    // The picture for an asset name without its "texture/" prefix, made at `size` (pixels on
    // a 720-pixel-high screen; the picture's own default without it) times the screen height
    // over 720; empty when unknown.
    static Texture2D get(std::string_view name, std::optional<Vector2> size = std::nullopt);
    static bool known(std::string_view name);
    static std::vector<std::string> names();
};

template <> struct FieldCodec<Texture2D> {
    // An optional "size": pixels on a 720-pixel-high screen, one number or [width, height].
    static Json schema() {
        return {{"type", "asset"}, {"of", "texture"}, {"size", {{"unit", "px at 720 px screen height"}, {"range", {1, 4096}}}}};
    }
    static void read(const Json& j, Texture2D& v, LoadContext& ctx);
    static void remap(Texture2D&, const RefRemap&) {}
    static Json write(const Texture2D& v) { return v ? Json{{"asset", "texture/" + v.name()}} : Json(nullptr); }
};

} // namespace platform
