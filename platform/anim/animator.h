// Animator: plays an AnimatorController on the skeleton below its object (bones
// found by path), at frame step 8: the layers are mixed into one pose and written
// to the bones, then, for each layer with an IK pass, the object's behaviours get
// OnAnimatorIK(layer) to set hand goals and the look-at, which are solved at once
// (two-bone hands with an elbow hint, neck and head turned toward the look point).
// Bone frames of the rig face +z (forward) with +y up at rest.
//
// In files: {"type": "Animator", "controller": "rider_sport", "leftUpperArm": {"ref": ...}, ...}
#pragma once

#include "platform/anim/animator_controller.h"
#include "platform/anim/avatar_ik_goal.h"
#include "platform/core/core.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

// "controller": the controller's asset name (content/controllers/NAME.json), read when
// the scene loads so a bad file refuses the scene.
template <> struct FieldCodec<std::shared_ptr<const AnimatorController>> {
    static Json schema() { return {{"type", "text"}, {"nullable", true}, {"doc", "a controller name: content/controllers/NAME.json"}}; }
    static void read(const Json& j, std::shared_ptr<const AnimatorController>& v, LoadContext& ctx);
    static void remap(std::shared_ptr<const AnimatorController>&, const RefRemap&) {}
};

class Animator : public Component {
    VELOCORE_COMPONENT(Animator)
public:
    Animator() = default;
    // A copy plays the same controller with the same settings and finds its own bones.
    Animator(const Animator& other);

    std::shared_ptr<const AnimatorController> controller;
    // The limbs IK and look-at turn (scene data: which bones of the rig they are).
    Ref<Transform> leftUpperArm, leftLowerArm, leftHand;
    Ref<Transform> rightUpperArm, rightLowerArm, rightHand;
    Ref<Transform> neck, head;
    float lookAtMaxAngle = 70.0f; // degrees the head turns at most from its animated pose
    float lookAtNeckShare = 0.4f; // part of the turn the neck takes before the head

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Parameters and layers. An unknown name or index is logged once and ignored.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    int layerCount() const;
    // Playback speed: a multiplier on the time of every layer.
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    // Seconds played so far (at the playback speed).
    float playbackTime() const { return playTime_; }

    // Inside OnAnimatorIK. Weights 0..1; positions and rotations world.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight);

    // Frame step 8 (AnimModule): advance by dt seconds, pose, IK pass, apply.
    void evaluate(float dt);

private:
    struct Goal {
        float positionWeight = 0.0f, rotationWeight = 0.0f, hintWeight = 0.0f;
        Vector3 position{0.0f}, hint{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Bone {
        std::string path;
        Ref<Transform> transform;
        Quaternion restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vector3 restPosition{0.0f};
    };
    struct TrackBinding {
        int bone;
        const BoneTrack* track;
    };
    struct ClipBinding {
        const AnimationClip* clip;
        std::vector<TrackBinding> tracks;
    };
    struct LayerBinding {
        std::vector<ClipBinding> clips; // one for a clip layer, one per point for a blend
        std::vector<Vector2> points;    // a blend's points, one a clip
        std::vector<int> bones;         // every bone its clips move, in order
        int blendX = -1, blendY = -1;
    };

    void ensureState();
    void bind();
    int boneIndex(const std::string& path);
    void solveIK();
    void solveHand(Goal& goal, Transform* upper, Transform* lower, Transform* hand);
    void solveLookAt();
    void warnOnce(const std::string& text) const;

    std::shared_ptr<const AnimatorController> stateFor_; // the controller the state below is for
    std::vector<float> values_;
    std::vector<float> weights_;
    float speed_ = 1.0f;
    float playTime_ = 0.0f;

    bool bound_ = false;
    std::vector<Bone> bones_;
    std::vector<LayerBinding> layers_;
    std::vector<Quaternion> poseRotation_;
    std::vector<Vector3> posePosition_;
    std::vector<Quaternion> blendRotation_;
    std::vector<Vector3> blendPosition_;
    std::vector<float> blendWeight_;
    std::vector<char> hasPosition_; // a bone's blend has a position, this layer
    std::vector<float> clipWeights_; // each clip's share, this layer
    std::vector<int> ikBones_;

    Goal goals_[2];
    Vector3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;
    mutable std::set<std::string> warned_;
};

} // namespace platform
