// A keyframe curve: cubic Hermite segments between keys with in/out tangents,
// clamped to the first and last key's value outside their range.
#pragma once

#include <vector>

namespace platform {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key
    float outTangent = 0.0f; // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    // True when every evaluation stays a finite float: keys that are each finite but further
    // apart than float range (in time, value or tangent times segment length) would not.
    bool evaluatesFinite() const;

private:
    std::vector<Keyframe> keys_; // sorted by time
};

} // namespace platform
