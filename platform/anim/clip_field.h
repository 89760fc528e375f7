// A scene field that names an animation clip (content/clips/NAME.json): read when the scene
// loads, so a bad name or a bad clip file refuses the scene. Components that only need a
// clip's length (the intro timer) hold one this way.
#pragma once

#include "platform/anim/animation_clip.h"
#include "platform/core/field_codecs.h"

#include <memory>

namespace platform {

template <> struct FieldCodec<std::shared_ptr<const AnimationClip>> {
    static Json schema() { return {{"type", "text"}, {"nullable", true}, {"doc", "a clip name: content/clips/NAME.json"}}; }
    static void read(const Json& j, std::shared_ptr<const AnimationClip>& v, LoadContext& ctx);
    static void remap(std::shared_ptr<const AnimationClip>&, const RefRemap&) {}
};

} // namespace platform
