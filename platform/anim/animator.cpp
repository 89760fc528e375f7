// The Animator; see animator.h.
#include "platform/anim/animator.h"
#include "platform/core/content_reader.h"

#include "platform/anim/animation_library.h"
#include "platform/anim/animator_registry.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/engine_call.h"

#include <algorithm>
#include <cmath>

namespace platform {

VELOCORE_REGISTER(Animator)

void FieldCodec<std::shared_ptr<const AnimatorController>>::read(const Json& j,
                                                                  std::shared_ptr<const AnimatorController>& v,
                                                                  LoadContext& ctx) {
    // Null is a valid setting: the animator then has no controller, and evaluate returns without
    // touching a bone.
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) ctx.fail("expected a controller name (content/controllers/NAME.json)");
    Engine* engine = Engine::current();
    const std::filesystem::path dir =
        engine ? engine->scenes().contentDir() : ContentReader::defaultRoot();
    try {
        v = AnimationLibrary::controller(j.get<std::string>(), dir);
    } catch (const ContentError& e) {
        // A bad name is the scene's fault; a bad controller or clip file names itself.
        if (e.jsonPath().empty() && !ContentReader::exists(dir / "controllers" / (j.get<std::string>() + ".json"))) {
            // An empty JSON path alone is not enough to blame the scene, since a controller file
            // whose top level is not an object has one too. The file must also be absent; then the
            // error is raised at this field of the scene.
            ctx.fail("expected a controller named '" + j.get<std::string>() + "': " + e.expected());
        }
        throw;
    }
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("leftUpperArm", &Animator::leftUpperArm);
    t.field("leftLowerArm", &Animator::leftLowerArm);
    t.field("leftHand", &Animator::leftHand);
    t.field("rightUpperArm", &Animator::rightUpperArm);
    t.field("rightLowerArm", &Animator::rightLowerArm);
    t.field("rightHand", &Animator::rightHand);
    t.field("neck", &Animator::neck);
    t.field("head", &Animator::head);
    t.field("lookAtMaxAngle", &Animator::lookAtMaxAngle).unit("deg");
    t.field("lookAtNeckShare", &Animator::lookAtNeckShare);
}

// Copies settings, parameter values, layer weights and play time, so a clone carries on from the
// same moment. The bone bindings, IK goals and given warnings are left out on purpose: bindings
// point at the source's own transforms, and the clone has to find bones below its own object.
Animator::Animator(const Animator& other)
    : Component(other), controller(other.controller), leftUpperArm(other.leftUpperArm),
      leftLowerArm(other.leftLowerArm), leftHand(other.leftHand), rightUpperArm(other.rightUpperArm),
      rightLowerArm(other.rightLowerArm), rightHand(other.rightHand), neck(other.neck), head(other.head),
      lookAtMaxAngle(other.lookAtMaxAngle), lookAtNeckShare(other.lookAtNeckShare), stateFor_(other.stateFor_),
      values_(other.values_), weights_(other.weights_), speed_(other.speed_), playTime_(other.playTime_) {}

void Animator::Awake() { ensureState(); }

void Animator::OnEnable() {
    if (Scene* scene = gameObject().scene()) scene->extension<AnimatorRegistry>().add(*this);
}

// Uses findExtension and accepts a null result, so disabling does not depend on a registry being
// present.
void Animator::OnDisable() {
    if (Scene* scene = gameObject().scene()) {
        if (auto* registry = scene->findExtension<AnimatorRegistry>()) registry->remove(*this);
    }
}

// Matches values_ and weights_ to the current controller, filling them with its defaults in the
// same order as its parameters and layers. It runs before every write and every evaluation, so a
// controller assigned at run time is noticed on next use. Values set for the earlier controller
// are dropped, and clearing bound_ makes the next evaluate bind again.
void Animator::ensureState() {
    if (stateFor_ == controller) return;
    stateFor_ = controller;
    values_.clear();
    weights_.clear();
    bound_ = false;
    if (!controller) return;
    for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.defaultValue);
    for (const AnimatorLayer& l : controller->layers) weights_.push_back(l.defaultWeight);
}

void Animator::warnOnce(const std::string& text) const {
    // insert() reports whether the text was new, so a call repeated every frame logs a given
    // message once per animator.
    if (warned_.insert(text).second) Log::warning("Animator on '" + gameObject().name() + "': " + text);
}

void Animator::SetFloat(const std::string& name, float value) {
    ensureState();
    const int i = controller ? controller->parameterIndex(name) : -1;
    if (i < 0) return warnOnce("no parameter '" + name + "'");
    values_[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(const std::string& name) const {
    // A const getter cannot call ensureState, so it compares the controllers itself. Between
    // assigning a controller and the next update, values_ still belongs to the old one and
    // indexing it could run past its end; the answer is 0 with a warning.
    const int i = controller && stateFor_ == controller ? controller->parameterIndex(name) : -1;
    if (i < 0) {
        warnOnce("no parameter '" + name + "'");
        return 0.0f;
    }
    return values_[static_cast<size_t>(i)];
}

int Animator::layerCount() const { return controller ? static_cast<int>(controller->layers.size()) : 0; }

void Animator::SetLayerWeight(int layer, float weight) {
    ensureState();
    if (layer < 0 || layer >= layerCount()) return warnOnce("no layer " + std::to_string(layer));
    // Stored as given; evaluate clamps it to [0, 1]. For layer 0 the stored weight has no effect
    // on the pose, because evaluate gives the base layer full weight.
    weights_[static_cast<size_t>(layer)] = weight;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount() || stateFor_ != controller) {
        warnOnce("no layer " + std::to_string(layer));
        return 0.0f;
    }
    return weights_[static_cast<size_t>(layer)];
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].positionWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<int>(goal)].rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { goals_[static_cast<int>(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    // slerp expects unit quaternions, so the length is removed here once rather than in the
    // solver.
    goals_[static_cast<int>(goal)].rotation = glm::normalize(rotation);
}
// Hints live in the same array as the hand goals, so the hint's number has to match that of the
// hand it bends for.
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) { goals_[static_cast<int>(hint)].hint = position; }
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    goals_[static_cast<int>(hint)].hintWeight = std::clamp(weight, 0.0f, 1.0f);
}
void Animator::SetLookAtPosition(const Vector3& position) { lookAtPosition_ = position; }
void Animator::SetLookAtWeight(float weight) { lookAtWeight_ = std::clamp(weight, 0.0f, 1.0f); }

// Returns the index of a bone in bones_, adding it on first request with its current local pose as
// the rest pose. Tracks from several clips that name one path therefore share one entry. A missing
// bone is also stored, with an empty transform, so later requests return -1 without another search
// or warning.
int Animator::boneIndex(const std::string& path) {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].path == path) return bones_[i].transform ? static_cast<int>(i) : -1;
    }
    Bone bone;
    bone.path = path;
    Transform* t = transform().Find(path);
    if (!t) warnOnce("no bone '" + path + "' below it");
    bone.transform.reset(t);
    if (t) {
        bone.restRotation = t->localRotation();
        bone.restPosition = t->localPosition();
    }
    bones_.push_back(std::move(bone));
    return t ? static_cast<int>(bones_.size()) - 1 : -1;
}

// Finds every bone the controller's clips and the IK touch, and takes the pose they
// have now as the rest pose that each frame starts again from.
void Animator::bind() {
    bound_ = true;
    bones_.clear();
    layers_.clear();
    ikBones_.clear();
    if (!controller) return;
    auto bindClip = [&](const AnimationClip& clip, const AnimatorLayer& layer) {
        // Bindings keep raw pointers to clips and tracks. They stay valid because the controller
        // owns the clips, and ensureState clears bound_ whenever the controller changes, so
        // evaluate rebuilds them before reading.
        ClipBinding cb{&clip, {}};
        for (const BoneTrack& track : clip.tracks) {
            if (!layer.masks(track.path)) continue;
            const int b = boneIndex(track.path);
            if (b >= 0) cb.tracks.push_back({b, &track});
        }
        return cb;
    };
    for (const AnimatorLayer& layer : controller->layers) {
        LayerBinding lb;
        if (layer.clip) {
            lb.clips.push_back(bindClip(*layer.clip, layer));
        } else {
            lb.blendX = controller->parameterIndex(layer.blendX);
            lb.blendY = controller->parameterIndex(layer.blendY);
            for (const BlendPoint& p : layer.blend) {
                lb.clips.push_back(bindClip(*p.clip, layer));
                lb.points.push_back(p.position);
            }
        }
        for (const ClipBinding& cb : lb.clips) {
            for (const TrackBinding& tb : cb.tracks) lb.bones.push_back(tb.bone);
        }
        // Clips of one blend usually move the same bones. Sorting puts duplicates side by side for
        // unique(), and each bone must appear once here: a second visit in the final loop of
        // evaluate would apply the layer to it twice.
        std::sort(lb.bones.begin(), lb.bones.end());
        lb.bones.erase(std::unique(lb.bones.begin(), lb.bones.end()), lb.bones.end());
        layers_.push_back(std::move(lb));
    }
    // The limbs IK turns are reset to their rest pose each frame too, clip or no clip.
    for (const Ref<Transform>* r :
         {&leftUpperArm, &leftLowerArm, &leftHand, &rightUpperArm, &rightLowerArm, &rightHand, &neck, &head}) {
        Transform* t = r->get();
        if (!t) continue;
        bool known = false;
        // Compared by transform and not by path, because a limb that a clip already moves must
        // keep a single entry. With two, both would write the same transform and the later one
        // would overwrite the animated pose with the rest pose.
        for (size_t i = 0; i < bones_.size() && !known; ++i) known = bones_[i].transform.get() == t;
        if (known) continue;
        Bone bone;
        bone.path = "(ik) " + t->gameObject().name();
        bone.transform.reset(t);
        bone.restRotation = t->localRotation();
        bone.restPosition = t->localPosition();
        bones_.push_back(std::move(bone));
    }
    // The bones are posed afresh every frame and the IK reads their positions between its
    // turns: each is worked out from its parent's, up to this object.
    const Transform& self = transform();
    for (const Bone& bone : bones_) {
        Transform* t = bone.transform.get();
        if (!t || !t->IsChildOf(self)) continue;
        // Climbs from the bone towards this object, and stops at a transform that is already set,
        // so the shared upper part of the skeleton is not walked again for each finger or limb.
        for (; t && t != &self && !t->positionFromParent(); t = t->parent()) t->setPositionFromParent(true);
    }
    // The scratch arrays are sized once per binding and indexed like bones_, so evaluate does not
    // allocate them each frame.
    poseRotation_.resize(bones_.size());
    posePosition_.resize(bones_.size());
    blendRotation_.resize(bones_.size());
    blendPosition_.resize(bones_.size());
    blendWeight_.resize(bones_.size());
    hasPosition_.resize(bones_.size());
}

// Starts from the rest pose, lays the layers over it in order, writes the result to the transforms
// and then runs the IK passes. The pose is built in arrays first, so hooks and IK see only the
// finished blend, and starting from rest keeps additive offsets from piling up over frames.
void Animator::evaluate(float dt) {
    ensureState();
    if (!controller) return;
    if (!bound_) bind();
    playTime_ += dt * speed_;

    for (size_t i = 0; i < bones_.size(); ++i) {
        poseRotation_[i] = bones_[i].restRotation;
        posePosition_[i] = bones_[i].restPosition;
    }
    std::vector<float>& clipWeights = clipWeights_;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayer& layer = controller->layers[li];
        const LayerBinding& lb = layers_[li];
        // The base layer has nothing but the rest pose beneath it, so it gets full weight whatever
        // weights_[0] says.
        const float w = li == 0 ? 1.0f : std::clamp(weights_[li], 0.0f, 1.0f);
        if (w <= 0.0f) continue;

        clipWeights.assign(lb.clips.size(), 1.0f);
        if (lb.blendX >= 0) {
            blendWeights2D(lb.points, Vector2(values_[static_cast<size_t>(lb.blendX)], values_[static_cast<size_t>(lb.blendY)]),
                           clipWeights);
        }
        // Only the bones this layer's clips move are blended (the others keep what is below).
        std::vector<char>& hasPosition = hasPosition_;
        for (const int bone : lb.bones) {
            const auto b = static_cast<size_t>(bone);
            blendWeight_[b] = 0.0f;
            blendPosition_[b] = Vector3(0.0f);
            // All zeros, not the identity: this is the start of a sum, and an identity would pull
            // the average towards no rotation.
            blendRotation_[b] = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
            hasPosition[b] = 0;
        }
        for (size_t ci = 0; ci < lb.clips.size(); ++ci) {
            const float cw = clipWeights[ci];
            if (cw <= 0.0f) continue;
            const ClipBinding& cb = lb.clips[ci];
            // Clips share one play time but each wraps at its own length: at 3.5 seconds, looping
            // clips of 1 and 2 seconds are read at 0.5 and 1.5.
            const float t = cb.clip->clipTime(playTime_);
            for (const TrackBinding& tb : cb.tracks) {
                const auto b = static_cast<size_t>(tb.bone);
                const BoneSample s = cb.clip->sample(*tb.track, t);
                // Rotation or position alone: the other stays what the layers below gave.
                const Quaternion q = s.rotation.value_or(poseRotation_[b]);
                const Vector3 p = s.position.value_or(posePosition_[b]);
                // Weighted average of quaternions on one hemisphere (normalised below).
                const float sign = glm::dot(blendRotation_[b], q) < 0.0f ? -1.0f : 1.0f;
                blendRotation_[b] += q * (cw * sign);
                blendPosition_[b] += p * cw;
                blendWeight_[b] += cw;
                hasPosition[b] = hasPosition[b] || s.position.has_value();
            }
        }
        for (const int bone : lb.bones) {
            const auto b = static_cast<size_t>(bone);
            // No clip with weight touched this bone, so it keeps the pose from below. Dividing by
            // the zero weight, or normalising the zero quaternion, would give NaN.
            if (blendWeight_[b] <= 0.0f) continue;
            const Quaternion q = glm::normalize(blendRotation_[b]);
            // Divided by the weight this bone received, not by 1: if only a clip of weight 0.25
            // keys it, the sum is 0.25p and the result is still p, not a quarter of the offset.
            const Vector3 p = blendPosition_[b] / blendWeight_[b];
            if (layer.blending == LayerBlending::Override) {
                poseRotation_[b] = glm::slerp(poseRotation_[b], q, w);
                if (hasPosition[b]) posePosition_[b] = glm::mix(posePosition_[b], p, w);
            } else {
                // Additive clips are keyed as offsets from the rest pose.
                const Quaternion delta = glm::inverse(bones_[b].restRotation) * q;
                poseRotation_[b] = glm::normalize(poseRotation_[b] * glm::slerp(identityRotation(), delta, w));
                // Only the distance from rest is added: with a rest height of 1.0, a clip height
                // of 1.2 and weight 0.5, the bone rises by 0.1 above what the lower layers gave.
                if (hasPosition[b]) posePosition_[b] += (p - bones_[b].restPosition) * w;
            }
        }
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        if (!t) continue;
        t->setLocalRotation(poseRotation_[i]);
        t->setLocalPosition(posePosition_[i]);
    }

    // The IK pass: goals hold only for the pass that sets them.
    for (size_t li = 0; li < controller->layers.size(); ++li) {
        if (!controller->layers[li].ikPass) continue;
        for (Goal& g : goals_) g = Goal{};
        lookAtWeight_ = 0.0f;
        const int layer = static_cast<int>(li);
        GameObject& owner = gameObject();
        // The size and the component are read afresh on each turn, because a hook may add
        // components and move the list's storage.
        for (size_t c = 0; c < owner.components().size(); ++c) {
            Component& component = *owner.components()[c];
            if (&component == this || !component.enabled()) continue;
            detail::callHook(component, "OnAnimatorIK", [&] { component.OnAnimatorIK(layer); });
        }
        // Solved after each layer's hooks, so a later IK layer starts from the limbs as the
        // earlier one left them, but with its goals cleared.
        solveIK();
    }
}

// Position comes before rotation, because turning the upper and lower arm carries the hand along
// and would spoil a rotation set earlier. Weights blend from the animated pose: at 0.5 the target
// lies halfway between the hand and the goal.
void Animator::solveHand(Goal& goal, Transform* upper, Transform* lower, Transform* hand) {
    if (!upper || !lower || !hand) return;
    if (goal.positionWeight > 0.0f) {
        const Vector3 target = glm::mix(hand->position(), goal.position, goal.positionWeight);
        const Vector3 hint = glm::mix(lower->position(), goal.hint, goal.hintWeight);
        TwoBoneIK::solve(*upper, *lower, *hand, target, hint);
    }
    if (goal.rotationWeight > 0.0f) hand->setRotation(glm::slerp(hand->rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::solveLookAt() {
    Transform* h = head.get();
    if (!h || lookAtWeight_ <= 0.0f) return;
    const float maxAngle = glm::radians(std::max(lookAtMaxAngle, 0.0f));
    // Measures from the head's present facing even when it turns the neck, so the head's own turn
    // covers what is left. With the target 50 degrees off, a limit of 60, a neck share of 0.4 and
    // full weight, the neck takes 20 and the head roughly the other 30.
    auto turn = [&](Transform& bone, float share) {
        const Vector3 facing = h->rotation() * kForward;
        const Vector3 want = lookAtPosition_ - h->position();
        if (glm::length(want) < 1e-4f) return;
        Quaternion delta = TwoBoneIK::fromTo(facing, want);
        const float angle = glm::angle(delta);
        // Shortens the turn to the limit about the same axis. The second test skips tiny angles,
        // whose axis is not well defined, which matters when the limit is 0.
        if (angle > maxAngle && angle > 1e-6f) delta = glm::angleAxis(maxAngle, glm::axis(delta));
        // delta is a world-space turn, so it is multiplied on the left of the bone's world
        // rotation.
        bone.setRotation(glm::slerp(identityRotation(), delta, lookAtWeight_ * share) * bone.rotation());
    };
    if (Transform* n = neck.get()) turn(*n, std::clamp(lookAtNeckShare, 0.0f, 1.0f));
    turn(*h, 1.0f);
}

void Animator::solveIK() {
    solveHand(goals_[static_cast<int>(AvatarIKGoal::LeftHand)], leftUpperArm.get(), leftLowerArm.get(), leftHand.get());
    solveHand(goals_[static_cast<int>(AvatarIKGoal::RightHand)], rightUpperArm.get(), rightLowerArm.get(),
              rightHand.get());
    solveLookAt();
}

} // namespace platform
