// Transform; see transform.h.
#include "platform/core/transform.h"

#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace platform {

// The parent, children, watch mark and setPositionFromParent setting are not copied, and the
// cached world pose starts out of date. The copy takes a stamp of its own.
Transform::Transform(const Transform& other)
    : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
      localScale_(other.localScale_), poseStamp_(++poseClock_) {}

std::uint64_t Transform::poseStamp() const {
    std::uint64_t stamp = poseStamp_;
    // One clock numbers the changes of all transforms, so the newest change on the way up has the
    // highest stamp: own 5, parent 9 gives 9, and a later move of either gives more than 9.
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->poseStamp_);
    return stamp;
}

void Transform::watchPose() {
    // Ancestors are marked too, since their moves carry this one along. The walk can stop at the
    // first marked one, because everything above it is marked already; SetParent keeps that so.
    for (Transform* t = this; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
}

void Transform::setLocalRotation(const Quaternion& q) {
    // Normalised before the comparison, as the stored rotation is; a scaled copy of the same
    // quaternion can then count as no change.
    const Quaternion normalised = glm::normalize(q);
    if (sameBits(normalised, localRotation_)) return;
    localRotation_ = normalised;
    markWorldChanged();
    touch();
}

// The angles are not stored but worked out from the quaternion, so they may be a different triple
// from the one set.
Vector3 Transform::localEulerAngles() const { return Rotation::ToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const Vector3& degrees) {
    const Quaternion rotation = Rotation::Euler(degrees);
    if (sameBits(rotation, localRotation_)) return;
    localRotation_ = rotation;
    markWorldChanged();
    touch();
}

Vector3 Transform::position() const {
    if (!(stale_ & kStalePosition)) return worldPosition_;
    if (fromParent_ && parent_) {
        // No scale enters here, which is why this way is allowed only with unit scales above.
        // Parent at (10, 0, 0), unrotated, offset (1, 2, 0): the result is (11, 2, 0).
        worldPosition_ = parent_->position() + parent_->rotation() * localPosition_;
    } else if (parent_) {
        parent_->rotation(); // keeps the parent from being wholly stale (see stale_)
        worldPosition_ = parent_->TransformPoint(localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    stale_ &= std::uint8_t(~kStalePosition);
    return worldPosition_;
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    // Only descendants are checked, because a transform's own scale does not move its own
    // position. Going back to a scale of one does not turn their setting on again; it must be
    // asked for anew.
    if (s != Vector3(1.0f)) checkFromParentBelow();
    markWorldChanged();
    touch();
}

bool Transform::unscaledAbove() const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t->localScale_ != Vector3(1.0f)) return false;
    }
    return true;
}

void Transform::setPositionFromParent(bool on) {
    // A refusal is silent: the caller learns of it from positionFromParent().
    on = on && unscaledAbove();
    if (on == fromParent_) return;
    fromParent_ = on;
    markWorldChanged();
}

// The caller marks the world pose changed below it, which the positions turned off need.
void Transform::checkFromParentBelow() {
    // A work list in place of recursion, kept per thread so that its memory is reused. The
    // visiting order does not matter, as each transform is judged by the scales above it.
    thread_local std::vector<Transform*> pending;
    pending.assign(children_.begin(), children_.end());
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        if (t->fromParent_ && !t->unscaledAbove()) t->fromParent_ = false;
        pending.insert(pending.end(), t->children_.begin(), t->children_.end());
    }
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    markWorldChanged();
    touch();
}

Quaternion Transform::rotation() const {
    if (!(stale_ & kStaleRotation)) return worldRotation_;
    // Normalised at each level so that rounding errors do not build up down a deep tree. Asking
    // the parent also brings its rotation up to date, which markWorldChanged relies on.
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    stale_ &= std::uint8_t(~kStaleRotation);
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    // Solves parent * local = q for local: with the parent turned 90 degrees about y and 120
    // wanted about y, local becomes 30.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    markWorldChanged();
    touch();
}

Vector3 Transform::eulerAngles() const { return Rotation::ToEuler(rotation()); }
void Transform::setEulerAngles(const Vector3& degrees) { setRotation(Rotation::Euler(degrees)); }

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The two calls do not disturb each other: the local position depends on the parent's pose,
    // not on this transform's own rotation.
    setPosition(p);
    setRotation(q);
}

Vector3 Transform::up() const { return rotation() * kUp; }
Vector3 Transform::forward() const { return rotation() * kForward; }
Vector3 Transform::right() const { return rotation() * kRight; }

// Each level's own scale, rotation and offset in turn up to the root (the same sums, in the
// same order, as a world matrix would not give: the rider's poses depend on them to the bit).
Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) p = t->localRotation_ * (t->localScale_ * p) + t->localPosition_;
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // The parents are undone first, from the root down, then this level's offset, rotation and
    // scale, the reverse of TransformPoint. Unrotated with scale 2 and offset 1 on x, 3 goes out
    // as 7 and comes back as (7 - 1) / 2 = 3.
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale flattens its axis, so no value can be recovered there; 0 is returned rather
    // than infinity or NaN, which setPosition would store.
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return Vector3(safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
                   safeDiv(unrotated.z, localScale_.z));
}

// Rotation only: scale and offset are left out, so a direction keeps its length.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

Matrix4 Transform::localToWorldMatrix() const {
    if (!(stale_ & kStaleMatrix)) return worldMatrix_;
    // Up to the nearest object with a good matrix, then down again: no recursion, and each
    // matrix on the way is worked out once.
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    // The chain runs from this object upwards and is worked off from its far end, so each parent's
    // matrix is ready before its child multiplies by it.
    for (const Transform* t = this; t && (t->stale_ & kStaleMatrix); t = t->parent_) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform& t = **it;
        const Matrix4 local = glm::translate(Matrix4(1.0f), t.localPosition_) * glm::mat4_cast(t.localRotation_) *
                              glm::scale(Matrix4(1.0f), t.localScale_);
        t.worldMatrix_ = t.parent_ ? t.parent_->worldMatrix_ * local : local;
        t.stale_ &= std::uint8_t(~kStaleMatrix);
    }
    return worldMatrix_;
}

// Down the tree as deep as it goes (a few tens of levels at most), stopping wherever it is
// all out of date already.
void Transform::markWorldChanged() {
    // Stopping here is right only while everything below a wholly stale transform is wholly stale
    // too, so code that clears a bit must first bring the parent up to date.
    if (stale_ == kStaleAll) return;
    stale_ = kStaleAll;
    for (Transform* child : children_) child->markWorldChanged();
}

void Transform::Rotate(const Vector3& degrees, Space relativeTo) {
    const Quaternion delta = Rotation::Euler(degrees);
    // The side of the product picks the axes: delta on the right turns about the object's own,
    // delta on the left about the world's.
    if (relativeTo == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * delta);
        markWorldChanged();
        touch();
    } else {
        setRotation(delta * rotation());
    }
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the hierarchy would make the walks up to the root endless. The assert is gone
    // where NDEBUG is defined, so callers must keep to this themselves.
    assert(newParent != this && (!newParent || !newParent->IsChildOf(*this)));
    // Read before the links change, since both depend on the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    // The remaining siblings keep their order, so those after this one move down an index; under
    // the new parent it comes last.
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    ++hierarchyChanges_;
    if (fromParent_ && !unscaledAbove()) fromParent_ = false;
    if (!unscaledAbove() || localScale_ != Vector3(1.0f)) checkFromParentBelow();
    markWorldChanged();
    // The new ancestors must be marked, or their moves would go unnoticed by the watcher. The old
    // ones keep their mark.
    if (watchedBelow_) {
        for (Transform* t = parent_; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
    }
    // These setters work against the new parent. The local scale is left as it is, so the world
    // size can change under a scaled parent.
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    // Needed when the local pose is kept: its values are the same, but the world pose may not be,
    // so the stamp must change.
    touch();
    gameObject().updateHierarchyState();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw MissingReference("child index " + std::to_string(index) + " is out of range on '" +
                               gameObject().name() + "'");
    }
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// An empty path gives this transform, and empty segments are skipped, so "/a//b/" means "a/b". The
// first child with a matching name is taken without turning back: of two named "a", only the first
// is searched for "b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject().name() == segment) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

} // namespace platform

namespace platform {
VELOCORE_REGISTER(Transform)
} // namespace platform
