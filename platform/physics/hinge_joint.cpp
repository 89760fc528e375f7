// HingeJoint: registration of its fields.
#include "platform/physics/hinge_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// Registers the hinge type and binds its field names to members, the base joint's connectedBody
// and anchor ahead of its own, with limits in degrees.
VELOCORE_REGISTER(HingeJoint)
void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    reflectBase(t);
    t.field("axis", &HingeJoint::axis);
    t.field("useLimits", &HingeJoint::useLimits);
    t.field("minLimit", &HingeJoint::minLimit).unit("deg");
    t.field("maxLimit", &HingeJoint::maxLimit).unit("deg");
}

} // namespace platform
