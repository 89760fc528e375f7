// SpringJoint: registration of its fields.
#include "platform/physics/spring_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// Binds each setting to its text name and unit on one builder, after reflectBase has used it. The
// units agree: 10 N/m over a 0.5 m stretch gives 5 N.
VELOCORE_REGISTER(SpringJoint)
void SpringJoint::reflect(TypeBuilder<SpringJoint>& t) {
    reflectBase(t);
    t.field("connectedAnchor", &SpringJoint::connectedAnchor).unit("m");
    t.field("spring", &SpringJoint::spring).unit("N/m");
    t.field("damper", &SpringJoint::damper).unit("N*s/m");
    t.field("minDistance", &SpringJoint::minDistance).unit("m");
    t.field("maxDistance", &SpringJoint::maxDistance).unit("m");
}

} // namespace platform
