// See capsule_terrain_algorithm.h.
#include "platform/physics/capsule_terrain_algorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

namespace platform::detail {

namespace {

// The closest point to p on the triangle abc (by the regions of its corners, edges and face).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // The tests run corners, then edges, then face, each reusing the dot products taken so far.
    // With a = (0,0,0), b = (1,0,0), c = (0,0,1) and p = (0.25,5,0.25), no corner or edge test
    // holds, va, vb, vc come to 0.5, 0.25, 0.25, and the result is (0.25,0,0.25). The triangle
    // must have area, or the divisions below have nothing to divide by; processTriangle drops
    // slivers first.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction of the way from a
    // to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    // The two bracketed terms add up to the squared length of bc, which makes this the fraction of
    // the way from b to c.
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The closest points of the segments p1q1 and p2q2.
void closestOfSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                       btVector3& on1, btVector3& on2) {
    // Points are p1 + d1 * s and p2 + d2 * t with s and t in [0, 1]. A segment whose squared
    // length is at most kTiny counts as a point and keeps parameter 0, so neither a nor e is
    // divided by when it is close to zero.
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    constexpr btScalar kTiny = btScalar(1e-12);
    btScalar s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
    } else if (a <= kTiny) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kTiny) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2), denom = a * e - b * b;
            // For parallel segments denom falls to about 0 and many pairs are equally near, so s
            // starts at 0 and t is worked out from it.
            s = denom > kTiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            // Clamping t moves the point on the second segment, so s must be found again for that
            // fixed end. For (0,0,0)-(2,0,0) against (1,1,0)-(2,2,0), s is first 0 and t is -1;
            // with t held at 0, s becomes 2 / 4 = 0.5, giving (1,0,0) and (1,1,0).
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    on1 = p1 + d1 * s;
    on2 = p2 + d2 * t;
}

// One contact of a capsule's core segment (p, q; `radius`) with each triangle handed over,
// in the height field's frame, reported in the world's to the manifold.
struct TriangleContacts : btTriangleCallback {
    btVector3 p, q; // the segment, in the field's frame
    // radius is the capsule's, margin the height field's, and threshold the largest gap between
    // the two surfaces at which a point is still reported.
    btScalar radius = 0, margin = 0, threshold = 0;
    btVector3 aabbMin, aabbMax;
    btTransform field;
    btManifoldResult* result = nullptr;
    bool fieldIsBody0 = false;

    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        // Cheap rejection before the closest-point work: the field picks triangles by grid cell,
        // and some of those can still miss the box.
        if (!TestTriangleAgainstAabb2(triangle, aabbMin, aabbMax)) return;
        const btVector3 &a = triangle[0], &b = triangle[1], &c = triangle[2];
        btVector3 face = (b - a).cross(c - a);
        // The squared cross product is the square of twice the area. Stopping here keeps
        // normalize() and the divisions in closestOnTriangle away from zero.
        if (face.length2() <= btScalar(1e-20)) return;
        face.normalize();
        if (face.y() < 0) face = -face; // a height field's outside is up
        btVector3 onSegment, onTriangle, normal;
        btScalar distance;
        // Heights of the two ends over the triangle's plane. Because face was turned upwards, a
        // negative value means below the ground.
        const btScalar sp = face.dot(p - a), sq = face.dot(q - a);
        const btScalar crossing = sp - sq;
        bool through = false;
        // The ends lie on different sides of the plane. With sp = 0.3 and sq = -0.1 the crossing
        // is 0.3 / 0.4 = 0.75 of the way from p to q. It lies in the triangle when its closest
        // point on the triangle is itself, to within 1e-6 in length.
        if ((sp <= 0) != (sq <= 0) && crossing != 0) {
            // The segment passes through the triangle's plane: through the triangle itself?
            const btVector3 x = p + (q - p) * (sp / crossing);
            through = closestOnTriangle(x, a, b, c).distance2(x) <= btScalar(1e-12);
        }
        if (through) {
            // Sunk into it: out along the face from the deeper end.
            const bool pDeeper = sp < sq;
            // depth is negative here, so the distance is signed: an end 0.1 under the plane gives
            // -0.1, and with radius 0.2 the reported depth is -0.3 less the margin. An unsigned
            // closest distance would be 0 and would hide how far the capsule has sunk.
            const btScalar depth = pDeeper ? sp : sq;
            onSegment = pDeeper ? p : q;
            onTriangle = onSegment - face * depth;
            normal = face;
            distance = depth;
        } else {
            // The nearest of the two ends against the face, and the segment against each edge.
            onSegment = p;
            // For a segment that does not pass through the triangle, the nearest pair involves
            // either an end of the segment or an edge of the triangle, so two ends and three edges
            // cover every case.
            onTriangle = closestOnTriangle(p, a, b, c);
            btScalar best = onSegment.distance2(onTriangle);
            auto consider = [&](const btVector3& s, const btVector3& t) {
                const btScalar d2 = s.distance2(t);
                // The strict comparison keeps the earlier candidate on a tie, so a capsule lying
                // parallel to the face stays with p.
                if (d2 < best) {
                    best = d2;
                    onSegment = s;
                    onTriangle = t;
                }
            };
            consider(q, closestOnTriangle(q, a, b, c));
            // The first corner is repeated at the end so that e and e + 1 also name the closing
            // edge from c to a.
            const btVector3* corners[4] = {&a, &b, &c, &a};
            for (int e = 0; e < 3; ++e) {
                btVector3 s, t;
                closestOfSegments(p, q, *corners[e], *corners[e + 1], s, t);
                consider(s, t);
            }
            distance = btSqrt(best);
            // The normal runs from the triangle to the core segment. When they practically touch,
            // that direction is lost in rounding and the face normal stands in for it.
            normal = distance > btScalar(1e-6) ? (onSegment - onTriangle) / distance : face;
        }
        // The gap between the surfaces, negative when they overlap. A core 0.45 away with radius
        // 0.4 and margin 0.04 leaves 0.01, which is still reported if threshold is 0.02.
        const btScalar depth = distance - radius - margin;
        if (depth >= threshold) return;
        // Reported as Bullet's own triangle test reports it: the normal points from the field
        // to the capsule, the point lies on the field's surface.
        if (fieldIsBody0) result->setShapeIdentifiersA(partId, triangleIndex);
        else result->setShapeIdentifiersB(partId, triangleIndex);
        // The normal is only rotated, while the point takes the full transform after moving out by
        // the margin. The shape identifiers must already be set, since addContactPoint stores them
        // with the point.
        const btVector3 worldNormal = field.getBasis() * normal;
        result->addContactPoint(worldNormal, field * (onTriangle + normal * margin), depth);
    }
};

// Builds the algorithm in memory from the dispatcher, which also takes it back. That is why it
// uses placement new and why the owner of the algorithm calls the destructor separately from
// freeing the memory.
struct Create : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override {
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleTerrainAlgorithm));
        return new (memory) CapsuleTerrainAlgorithm(ci, body0Wrap, body1Wrap, m_swapped);
    }
};

} // namespace

CapsuleTerrainAlgorithm::CapsuleTerrainAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0Wrap,
                                                 const btCollisionObjectWrapper* body1Wrap, bool isSwapped)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap), swapped_(isSwapped) {
    // The capsule first, as Bullet's convex-against-concave algorithm makes its manifold.
    const btCollisionObjectWrapper* capsule = swapped_ ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* field = swapped_ ? body0Wrap : body1Wrap;
    // The manifold is held until the destructor releases it, so contacts persist from one step to
    // the next.
    manifold_ = m_dispatcher->getNewManifold(capsule->getCollisionObject(), field->getCollisionObject());
    m_dispatcher->clearManifold(manifold_);
}

// Gives back the manifold taken in the constructor; without this the dispatcher would go on
// listing contacts of a pair that is gone.
CapsuleTerrainAlgorithm::~CapsuleTerrainAlgorithm() {
    m_dispatcher->clearManifold(manifold_);
    m_dispatcher->releaseManifold(manifold_);
}

// Moves the capsule into the field's frame once, instead of moving every triangle into the world,
// then lets the field call processTriangle for the triangles near it. The wraps must come in the
// order the constructor was told, because swapped_ decides the casts below.
void CapsuleTerrainAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                               const btCollisionObjectWrapper* body1Wrap, const btDispatcherInfo&,
                                               btManifoldResult* resultOut) {
    const btCollisionObjectWrapper* capsuleWrap = swapped_ ? body1Wrap : body0Wrap;
    const btCollisionObjectWrapper* fieldWrap = swapped_ ? body0Wrap : body1Wrap;
    const auto& capsule = static_cast<const btCapsuleShape&>(*capsuleWrap->getCollisionShape());
    const auto& field = static_cast<const btHeightfieldTerrainShape&>(*fieldWrap->getCollisionShape());
    // Has to come before any triangle is processed: addContactPoint writes into the manifold set
    // here.
    resultOut->setPersistentManifold(manifold_);
    manifold_->setBodies(capsuleWrap->getCollisionObject(), fieldWrap->getCollisionObject());

    TriangleContacts contacts;
    contacts.field = fieldWrap->getWorldTransform();
    const btTransform inField = contacts.field.inverse() * capsuleWrap->getWorldTransform();
    btVector3 axis(0, 0, 0);
    // The half height leaves out the caps, so p and q are the cap centres. A capsule 2 long with
    // radius 0.5 has its core ends at +0.5 and -0.5 on its axis.
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    contacts.p = inField * axis;
    contacts.q = inField * -axis;
    contacts.radius = capsule.getRadius();
    contacts.margin = field.getMargin();
    contacts.threshold = manifold_->getContactBreakingThreshold();
    contacts.result = resultOut;
    // Asked of the result and not taken from swapped_: CompoundContactAlgorithm passes its child
    // first whichever body the compound is, so argument order and the result's body order can
    // differ.
    contacts.fieldIsBody0 = resultOut->getBody0Internal() == fieldWrap->getCollisionObject();
    // The triangles under the capsule's bounds, grown by the field's margin.
    capsule.getAabb(inField, contacts.aabbMin, contacts.aabbMax);
    const btScalar extra = contacts.margin + resultOut->m_closestPointDistanceThreshold;
    contacts.aabbMin -= btVector3(extra, extra, extra);
    contacts.aabbMax += btVector3(extra, extra, extra);
    field.processAllTriangles(&contacts, contacts.aabbMin, contacts.aabbMax);
    // Runs after the new points are in, so that points kept from earlier steps are measured at the
    // present poses and dropped once they have separated.
    resultOut->refreshContactPoints();
}

void CapsuleTerrainAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

// The dispatcher keeps the pointers it is given, so the creators are static and outlive the call.
// Each order needs its own object because m_swapped belongs to the creator.
void CapsuleTerrainAlgorithm::install(btCollisionDispatcher& dispatcher) {
    static Create create;
    static Create swapped;
    swapped.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE, &create);
    dispatcher.registerCollisionCreateFunc(TERRAIN_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &swapped);
}

} // namespace platform::detail
