// Transform: position, rotation and scale of a game object relative to its
// parent, and the hierarchy. Euler angles are degrees, read back in [0, 360),
// and a rotation from Euler angles applies z, then x, then y.
#pragma once

#include "platform/core/component.h"
#include "platform/math/math_types.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() : poseStamp_(++poseClock_) {}
    // Copies the local pose only; hierarchy links are rebuilt by whoever copies the tree.
    Transform(const Transform& other);

    Vector3 localPosition() const { return localPosition_; }
    // Setting the local pose it has, bit for bit, changes nothing (no stamp, nothing marked).
    void setLocalPosition(const Vector3& p) {
        if (sameBits(p, localPosition_)) return;
        localPosition_ = p;
        markWorldChanged();
        touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void setPosition(const Vector3& p);
    // For a skeleton's bones, posed afresh every frame and read by the IK between turns: the
    // world position is worked out from the parent's kept one (its position plus its rotation
    // applied to the offset), one step a level, instead of every level's offset applied in
    // turn up to the root. The two differ in the last bits. Only where nothing above has a
    // scale other than one: refused otherwise, and undone below anything scaled later.
    void setPositionFromParent(bool on);
    bool positionFromParent() const { return fromParent_; }
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& degrees);
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 up() const;
    Vector3 forward() const;
    Vector3 right() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    // Kept from one call to the next until this object or one above it moves, so drawing a
    // deep hierarchy costs one product per object, whatever the depth.
    Matrix4 localToWorldMatrix() const;

    // Rotates by Euler angles (degrees) about the object's own axes or the world's.
    void Rotate(const Vector3& degrees, Space relativeTo = Space::Self);

    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose when worldPositionStays, otherwise the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    bool IsChildOf(const Transform& other) const;

    // Descendant by a slash-separated path of child names; inactive ones are found too.
    Transform* Find(std::string_view path) const;

    // Changes whenever this transform's world pose may have changed (its own pose, an
    // ancestor's, its parent): whoever caches something derived from the world pose keeps
    // the stamp it saw and looks again only when it differs.
    // (The newest stamp along the way up: a move costs the same however many children follow.)
    std::uint64_t poseStamp() const;
    // Changes whenever this transform's own local pose is set to other values than it had.
    std::uint64_t localPoseStamp() const { return poseStamp_; }
    // Marks the transform as watched: from then on a change of its world pose also moves
    // watchedChanges() on, so a watcher with many still transforms (the physics' static
    // colliders) can tell at a glance that none of them moved.
    void watchPose();
    static std::uint64_t watchedChanges() { return watchedChanges_; }
    // Moves on whenever any transform gains or loses a child, so whoever keeps a list of the
    // objects in a tree can tell when it must walk the tree again.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }

private:
    friend class GameObject;
    friend class Scene;

    // This object's world pose changed (its own local pose, or its place in the hierarchy):
    // its cached matrix and those of everything below it are out of date.
    void markWorldChanged();
    // Every transform above has a scale of one.
    bool unscaledAbove() const;
    // Turns setPositionFromParent off wherever it no longer holds below this transform.
    void checkFromParentBelow();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // World pose, worked out when first asked for after a change and kept until this object
    // or one above it moves. Each bit of stale_ says one of them is out of date. Whatever
    // works one out first brings the parent's rotation (or matrix) up to date, so an object
    // with every bit set has every bit set all the way down, and marking stops there.
    enum : std::uint8_t { kStaleMatrix = 1, kStalePosition = 2, kStaleRotation = 4, kStaleAll = 7 };
    mutable Matrix4 worldMatrix_{1.0f};
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable std::uint8_t stale_ = kStaleAll;
    std::uint64_t poseStamp_;  // this transform's own last change
    bool watchedBelow_ = false; // it, or a descendant, is watched
    bool fromParent_ = false;   // see setPositionFromParent
    static inline std::uint64_t poseClock_ = 0;
    static inline std::uint64_t watchedChanges_ = 0;
    static inline std::uint64_t hierarchyChanges_ = 0;

    template <typename T> static bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

    void touch() {
        poseStamp_ = ++poseClock_;
        if (watchedBelow_) ++watchedChanges_;
    }
};

} // namespace platform
