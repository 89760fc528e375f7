// Registration of the collider's fields under the names scene files use.
#include "platform/physics/sphere_collider.h"

#include "platform/core/field_codecs.h"

namespace platform {

VELOCORE_REGISTER(SphereCollider)
void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectBase(t);
    t.field("center", &SphereCollider::center).unit("m");
    t.field("radius", &SphereCollider::radius).unit("m");
}

} // namespace platform
