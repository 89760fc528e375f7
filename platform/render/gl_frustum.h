// Frustum culling helpers shared by the renderer's passes: the six planes of a
// view-projection matrix and the bounding sphere of a mesh's box under a model matrix.
#pragma once

#include "platform/math/math_types.h"

#include <algorithm>

namespace platform {

struct GlFrustum {
    Vector4 planes[6];
    explicit GlFrustum(const Matrix4& m) {
        const Matrix4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    bool sees(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes) {
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

inline void boundingSphere(const Matrix4& model, const Vector3& lo, const Vector3& hi, Vector3& centre,
                           float& radius) {
    centre = Vector3(model * Vector4((lo + hi) * 0.5f, 1.0f));
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    radius = glm::length(hi - lo) * 0.5f * scale;
}

} // namespace platform
