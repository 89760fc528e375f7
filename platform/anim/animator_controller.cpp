// Controller look-ups and the 2D blend weights; see animator_controller.h.
#include "platform/anim/animator_controller.h"

#include <algorithm>

namespace platform {

bool AnimatorLayer::masks(const std::string& bonePath) const {
    if (mask.empty()) return true;
    for (const std::string& prefix : mask) {
        // The match must end at a path separator: spine/arm covers spine/arm/hand but not
        // spine/armour. A path shorter than the prefix already fails the compare.
        if (bonePath.compare(0, prefix.size(), prefix) == 0 &&
            (bonePath.size() == prefix.size() || bonePath[prefix.size()] == '/')) {
            return true;
        }
    }
    return false;
}

int AnimatorController::parameterIndex(const std::string& parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) return static_cast<int>(i);
    }
    return -1;
}

void blendWeights2D(const std::vector<Vector2>& points, const Vector2& at, std::vector<float>& w) {
    const size_t n = points.size();
    w.assign(n, 0.0f);
    if (n == 0) return;
    float total = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float wi = 1.0f;
        const Vector2 toAt = at - points[i];
        for (size_t j = 0; j < n && wi > 0.0f; ++j) {
            if (j == i) continue;
            const Vector2 edge = points[j] - points[i];
            const float len2 = glm::dot(edge, edge);
            // Points at the same place would divide by zero; skipping the pair leaves both with
            // equal weights.
            if (len2 <= 0.0f) continue;
            // Falls from 1 at point i to 0 at point j, the lowest result counting. Points (0,0)
            // and (1,0) at (0.25,0) give 0.75 and 0.25.
            wi = std::min(wi, std::clamp(1.0f - glm::dot(toAt, edge) / len2, 0.0f, 1.0f));
        }
        w[i] = wi;
        total += wi;
    }
    if (total <= 0.0f) {
        // Outside every band (far beyond the points): the nearest point plays alone.
        size_t best = 0;
        for (size_t i = 1; i < n; ++i) {
            if (glm::distance(points[i], at) < glm::distance(points[best], at)) best = i;
        }
        w[best] = 1.0f;
        return;
    }
    // Three points can overshoot 1: (0,0), (1,0) and (0,1) at (0.5,0.5) get 0.5 each, so each ends
    // at a third.
    for (float& v : w) v /= total;
}

} // namespace platform
