// Keyframe curve evaluation; see animation_curve.h.
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace platform {

// Keeps keyframes sorted by time and blends between the two that surround a requested time. The
// constructor goes through setKeys, whose sort the binary search in Evaluate depends on.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    // Stable, so keys with equal times keep their given order; between the ends of the curve such
    // a pair acts as a step.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

bool AnimationCurve::evaluatesFinite() const {
    if (keys_.empty()) return true;
    // The Hermite basis functions are at most 1 in magnitude on a segment, so a segment whose
    // value and tangent terms sum below float range in double evaluates finite in float too.
    if (!std::isfinite(keys_.back().time - keys_.front().time)) return false;
    for (const Keyframe& k : keys_) {
        if (!std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
            !std::isfinite(k.outTangent))
            return false;
    }
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Keyframe& k0 = keys_[i - 1];
        const Keyframe& k1 = keys_[i];
        const double dt = static_cast<double>(k1.time) - k0.time;
        const double bound = std::abs(static_cast<double>(k0.value)) + std::abs(static_cast<double>(k1.value)) +
                             dt * std::abs(static_cast<double>(k0.outTangent)) +
                             dt * std::abs(static_cast<double>(k1.inTangent));
        if (!(bound <= FLT_MAX)) return false;
    }
    return true;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false with every key time and would slip past both ends into the search below.
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above guarantee a key on both sides, so next is not end() and next - 1 is
    // valid.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time, while s runs from 0 to 1, hence the factor dt. At s =
    // 0.5 the weights are 0.5, 0.125, 0.5 and -0.125.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

} // namespace platform
