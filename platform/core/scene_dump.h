// SceneDump: a scene's object tree as JSON, for `velocore --dump` and for tests that
// check what a run left behind (a ragdoll, skid marks, an open canvas) without a
// screenshot. Each object gives its name, active flags, tag, layer, world position and
// rotation (Euler degrees), its components with their registered fields (and what a
// component type adds, such as a UI rectangle), and its children in order.
#pragma once

#include "platform/core/type_registry.h"

#include <filesystem>

namespace platform {

class GameObject;
class Scene;

class SceneDump {
public:
    static Json build(const Scene& scene);
    // One object and its subtree as build() writes it (for checks that need only part of a scene).
    static Json object(const GameObject& object);
    // Writes build(scene), indented; throws std::runtime_error when the file cannot be written.
    static void write(const Scene& scene, const std::filesystem::path& file);
    // Writes a dump built (and added to) by the caller.
    static void write(const Json& dump, const std::filesystem::path& file);
};

} // namespace platform
