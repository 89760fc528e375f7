// SceneCollector: walks the active objects of a scene and lists what to draw.
//
// - Every enabled MeshRenderer, at its object's world matrix.
// - A collider on an object with no MeshRenderer on it or below it is drawn as its own
//   shape in a neutral material (static grey checker, moving bodies warm), so a level
//   or a bike shows before anyone dresses it. Triggers are zones, not things: not drawn.
// - Each WheelCollider as a tyre and spoked rim at its wheel pose, unless its object's
//   first child has a MeshRenderer (the dressed wheel the bike turns itself).
// - A MeshRenderer with mesh "collider" draws its object's collider shape in its material.
// - Every enabled SkinnedMeshRenderer with its bone palette; colliders below one (a
//   ragdoll's limbs) are dressed by it.
// Everything is drawn where its transform is: between fixed steps an interpolating
// body's transform already shows its blended pose, so moving bodies do not judder.
// The camera is the enabled one with the highest depth.
#pragma once

#include "platform/render/frame_scene.h"

namespace platform {

class Scene;

class SceneCollector {
public:
    // `withDebugLines`: copy the physics debug lines (when the physics draws them).
    static FrameScene collect(const Scene& scene, bool withDebugLines = true);
};

} // namespace platform
