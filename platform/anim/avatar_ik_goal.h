// The limbs an Animator solves with two-bone IK, and their bend hints.
#pragma once

namespace platform {

enum class AvatarIKGoal { LeftHand, RightHand };
enum class AvatarIKHint { LeftElbow, RightElbow };

} // namespace platform
