// AnimationClip: keyed local poses of a skeleton's bones, found by bone path
// (relative to the animator's object). Rotation keys are sampled with slerp,
// position keys linearly; between the last key and the clip's end a looping clip
// blends back to its first key. Clips come from content/clips/NAME.json (see
// AnimationLibrary for the file format).
#pragma once

#include "platform/math/math_types.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct RotationKey {
    float time = 0.0f; // seconds
    Quaternion value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f; // seconds
    Vector3 value{0.0f};
};

struct BoneTrack {
    std::string path;
    std::vector<RotationKey> rotation; // in time order; may be empty
    std::vector<PositionKey> position; // in time order; may be empty
};

struct BoneSample {
    std::optional<Quaternion> rotation;
    std::optional<Vector3> position;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f; // seconds
    bool loop = true;
    std::vector<BoneTrack> tracks;

    // Clip time of a playing time: wrapped into [0, length) when looping, held at the
    // ends otherwise.
    float clipTime(float playingTime) const;
    // The track's pose at clip time `t` (already wrapped).
    BoneSample sample(const BoneTrack& track, float t) const;
};

} // namespace platform
