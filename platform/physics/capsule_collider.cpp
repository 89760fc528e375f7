// Registration of the collider's fields under the names scene files use.
#include "platform/physics/capsule_collider.h"

#include "platform/core/field_codecs.h"

namespace platform {

VELOCORE_REGISTER(CapsuleCollider)
void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectBase(t);
    t.field("center", &CapsuleCollider::center).unit("m");
    t.field("radius", &CapsuleCollider::radius).unit("m");
    t.field("height", &CapsuleCollider::height).unit("m");
    t.field("direction", &CapsuleCollider::direction);
}

} // namespace platform
