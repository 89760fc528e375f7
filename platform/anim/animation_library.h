// AnimationLibrary: reads clips (content/clips/NAME.json) and animator controllers
// (content/controllers/NAME.json) by asset name, once each; every animator that
// names the same asset shares the copy. A bad file is refused with a ContentError
// naming the file, the JSON path of the bad value and what was expected there.
//
// Clip file:
//   {"length": 1.0, "loop": true,
//    "tracks": {"CATRigHub001/CATRigSpine1": {"rotation": [[t, x, y, z], ...],
//                                             "position": [[t, x, y, z], ...]}}}
//   seconds; rotation keys are local Euler angles in degrees (the engine's order),
//   position keys local metres; keys in time order within [0, length].
// Controller file:
//   {"parameters": {"lean": 0, ...},
//    "layers": [{"name": "base", "weight": 1, "blending": "override" | "additive",
//                "mask": ["bone/path/prefix", ...], "ikPass": true,
//                "clip": "NAME"  or  "blend": {"x": "lean", "y": "moveAlong",
//                                              "clips": [{"clip": "NAME", "at": [x, y]}, ...]}}]}
// Either file may carry "doc" entries anywhere; any other unknown key is refused.
#pragma once

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class AnimationLibrary {
public:
    // Throw ContentError for a bad name, a missing file or bad contents.
    static std::shared_ptr<const AnimationClip> clip(const std::string& name, const std::filesystem::path& contentDir);
    static std::shared_ptr<const AnimatorController> controller(const std::string& name,
                                                                const std::filesystem::path& contentDir);

    // From already parsed JSON; `file` names the source in errors.
    static std::shared_ptr<const AnimationClip> parseClip(const nlohmann::json& j, const std::string& name,
                                                          const std::string& file);
    static std::shared_ptr<const AnimatorController> parseController(const nlohmann::json& j, const std::string& name,
                                                                     const std::string& file,
                                                                     const std::filesystem::path& contentDir);

    // Drops every cached asset (tests that rewrite files).
    static void forget();
};

} // namespace platform
