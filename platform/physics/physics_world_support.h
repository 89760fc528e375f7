// Small helpers the PhysicsWorld source files share: world scale of a transform,
// Bullet transforms from poses, the shapes' volumes for the default mass spread.
// Internal to platform/physics.
#pragma once

#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <numbers>

namespace platform::detail {

// Broadphase group of trigger objects: they overlap everything but each other.
inline constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

inline Vector3 worldScale(const Transform& t) {
    Vector3 s(1.0f);
    for (const Transform* p = &t; p; p = p->parent()) s *= p->localScale();
    return glm::abs(s);
}

inline float maxComponent(const Vector3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Whether Bullet puts bodies to sleep at all.
inline bool sleepEnabled() { return !gDisableDeactivation && gDeactivationTime != 0.0f; }

// Bit for bit the same pose.
inline bool samePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

inline btTransform makeTransform(const Vector3& p, const Quaternion& q) {
    return btTransform(toBt(q), toBt(p));
}

// Shape volume, m³, for the default mass distribution.
inline float shapeVolume(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 e = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0f * e.x() * e.y() * e.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const float r = static_cast<const btSphereShape&>(shape).getRadius();
        return 4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        const float r = c.getRadius();
        return std::numbers::pi_v<float> * r * r * (2.0f * c.getHalfHeight()) +
               4.0f / 3.0f * std::numbers::pi_v<float> * r * r * r;
    }
    default:
        return 0.0f;
    }
}

} // namespace platform::detail
