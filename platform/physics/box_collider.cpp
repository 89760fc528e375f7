// Registration of the collider's fields under the names scene files use.
#include "platform/physics/box_collider.h"

#include "platform/core/field_codecs.h"

namespace platform {

VELOCORE_REGISTER(BoxCollider)
void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectBase(t);
    t.field("center", &BoxCollider::center).unit("m");
    t.field("size", &BoxCollider::size).unit("m");
}

} // namespace platform
