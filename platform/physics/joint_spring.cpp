// JointSpring: its file format.
#include "platform/physics/joint_spring.h"

#include "platform/core/field_codecs.h"

namespace platform {

void FieldCodec<JointSpring>::read(const Json& j, JointSpring& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a spring {\"spring\", \"damper\", \"targetPosition\"}");
    for (auto& [key, value] : j.items()) {
        float* target = key == "spring"           ? &v.spring
                        : key == "damper"         ? &v.damper
                        : key == "targetPosition" ? &v.targetPosition
                                                  : nullptr;
        withPath(ctx, key, [&] {
            if (!target) ctx.fail("expected one of spring, damper, targetPosition");
            FieldCodec<float>::read(value, *target, ctx);
        });
    }
}

} // namespace platform
