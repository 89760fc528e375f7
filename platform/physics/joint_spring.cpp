// JointSpring: its file format.
#include "platform/physics/joint_spring.h"

#include "platform/core/field_codecs.h"

namespace platform {

void FieldCodec<JointSpring>::read(const Json& j, JointSpring& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a spring {\"spring\", \"damper\", \"targetPosition\"}");
    // Plain names, not a structured binding: clang 14 cannot capture a binding in the lambda below.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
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
