// CharacterJoint: registration of its fields.
#include "platform/physics/character_joint.h"

#include "platform/core/field_codecs.h"
#include "platform/physics/rigidbody.h"

namespace platform {

// The quoted names are string literals, so renaming a member does not rename its field. Only the
// four limits carry a unit; the two axes are plain directions. The base's fields are registered
// first.
VELOCORE_REGISTER(CharacterJoint)
void CharacterJoint::reflect(TypeBuilder<CharacterJoint>& t) {
    reflectBase(t);
    t.field("axis", &CharacterJoint::axis);
    t.field("swingAxis", &CharacterJoint::swingAxis);
    t.field("lowTwistLimit", &CharacterJoint::lowTwistLimit).unit("deg");
    t.field("highTwistLimit", &CharacterJoint::highTwistLimit).unit("deg");
    t.field("swing1Limit", &CharacterJoint::swing1Limit).unit("deg");
    t.field("swing2Limit", &CharacterJoint::swing2Limit).unit("deg");
}

} // namespace platform
