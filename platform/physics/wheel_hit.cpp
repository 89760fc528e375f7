// WheelHit: its file format (all keys but the collider).
#include "platform/physics/wheel_hit.h"

#include "platform/core/field_codecs.h"

namespace platform {

void FieldCodec<WheelHit>::read(const Json& j, WheelHit& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a wheel hit object");
    // Plain names, not a structured binding: clang 14 cannot capture a binding in the lambda below.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        withPath(ctx, key, [&] {
            if (key == "point") FieldCodec<Vector3>::read(value, v.point, ctx);
            else if (key == "normal") FieldCodec<Vector3>::read(value, v.normal, ctx);
            else if (key == "forwardDir") FieldCodec<Vector3>::read(value, v.forwardDir, ctx);
            else if (key == "sidewaysDir") FieldCodec<Vector3>::read(value, v.sidewaysDir, ctx);
            else if (key == "force") FieldCodec<float>::read(value, v.force, ctx);
            else if (key == "forwardSlip") FieldCodec<float>::read(value, v.forwardSlip, ctx);
            else if (key == "sidewaysSlip") FieldCodec<float>::read(value, v.sidewaysSlip, ctx);
            else ctx.fail("expected one of point, normal, forwardDir, sidewaysDir, force, forwardSlip, sidewaysSlip");
        });
    }
}

} // namespace platform
