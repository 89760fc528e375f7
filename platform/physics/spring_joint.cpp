// SpringJoint: registration of its fields.
#include "platform/physics/spring_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// Binds the spring's own settings to the names scene files use, once reflectBase has handled the
// base class; renaming a string would break files that contain it.
VELOCORE_REGISTER(SpringJoint)
void SpringJoint::reflect(TypeBuilder<SpringJoint>& t) {
    reflectBase(t);
    t.field("connectedAnchor", &SpringJoint::connectedAnchor);
    t.field("spring", &SpringJoint::spring);
    t.field("damper", &SpringJoint::damper);
    t.field("minDistance", &SpringJoint::minDistance);
    t.field("maxDistance", &SpringJoint::maxDistance);
}

} // namespace platform
