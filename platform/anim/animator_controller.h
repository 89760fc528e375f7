// AnimatorController: what an Animator plays. Float parameters with their
// defaults, and layers evaluated in order: each layer is one clip or a 2D blend
// of clips over two parameters, mixed over what the layers before it gave
// (override: toward its pose by its weight; additive: its rotations added on top),
// only on the bones its mask names (bone path prefixes; no mask = every bone).
// Read from content/controllers/NAME.json by AnimationLibrary; immutable once read,
// so every animator playing it shares one copy.
#pragma once

#include "platform/anim/animation_clip.h"
#include "platform/math/math_types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class LayerBlending { Override, Additive };

struct BlendPoint {
    std::shared_ptr<const AnimationClip> clip;
    Vector2 position{0.0f}; // where the clip sits in (x parameter, y parameter)
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f; // the first layer always plays at full weight
    LayerBlending blending = LayerBlending::Override;
    std::vector<std::string> mask; // bone path prefixes; empty = every bone
    bool ikPass = false;           // OnAnimatorIK runs for this layer
    // One clip, or a 2D blend when blendX is set.
    std::shared_ptr<const AnimationClip> clip;
    std::string blendX, blendY; // parameter names
    std::vector<BlendPoint> blend;

    bool masks(const std::string& bonePath) const;
};

struct AnimatorParameter {
    std::string name;
    float defaultValue = 0.0f;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int parameterIndex(const std::string& parameter) const; // -1 when absent
};

// Gradient-band weights of the points for a blend position: exact at each point,
// linear along the lines between neighbours, summing to 1. Into `weights`, one a point.
void blendWeights2D(const std::vector<Vector2>& points, const Vector2& at, std::vector<float>& weights);

} // namespace platform
