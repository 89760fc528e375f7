// SkinnedMeshRenderer: a mesh that bends with a skeleton. The mesh is built from
// parts (any of the generator's shapes, each placed in the frame of one bone) around
// the bones as they stand when the renderer wakes (the bind pose); every frame
// the renderer draws it with one matrix per bone, so the animated or ragdoll pose
// shows. A part may blend along its length into a second bone, so the skin bends
// smoothly at that joint (up to 4 bones a vertex). Pure data (no GL).
//
// In files: {"type": "SkinnedMeshRenderer", "parts": [{"bone": "CATRigSpine1",
//   "bone2": "CATRigSpine1/CATRigSpine2", "shape": "capsule", "radius": 0.15, "height": 0.4,
//   "direction": 1, "center": [0, 0.1, 0], "rotation": [0, 0, 0], "size": [..], "color": [r, g, b]}]}
// Shapes and what they read as MeshRenderer does: "capsule", "sphere", "box", "cylinder",
// "cone", "torus" (radius, tubeRadius), "lathe" (profile, direction), "loft" (sections,
// exponent; along the part's z), "tube" (path, radius; in the part's own axes). `segments`
// sets how round a shape is; `scale` stretches it along the part's axes before `rotation`
// turns it (a negative scale mirrors it, faces kept outward). A part with different
// looks (a glossy visor beside matt leather) goes into a second renderer on the same
// object: one material a renderer.
// Bone paths are relative to the renderer's object ("" or "." is the object itself).
#pragma once

#include "platform/core/core.h"
#include "platform/render/skinned_mesh_data.h"

#include <string>
#include <vector>

namespace platform {

struct SkinPart {
    std::string bone;
    std::string bone2;               // optional: the part blends into this bone toward its +axis end
    std::string shape = "capsule";   // see the list above
    Vector3 size{0.1f};              // metres (box)
    float radius = 0.05f;            // metres
    float height = 0.2f;             // metres, whole length (capsule, cylinder, cone)
    float tubeRadius = 0.02f;        // metres (torus)
    int direction = 1;               // axis of round shapes: 0 x, 1 y, 2 z
    int segments = 16;               // sides round a round shape
    float exponent = 2.0f;           // loft cross-section: 2 ellipse, higher squarer
    std::vector<Vector4> sections;   // loft: z, centre y, half width, half height (metres)
    std::vector<Vector2> profile;    // lathe: radius, y (metres)
    std::vector<Vector3> path;       // tube: points (metres)
    Vector3 center{0.0f};            // metres, in the bone's frame
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};             // along the part's axes, before the rotation
    Vector3 color{0.8f};
};

template <> struct FieldCodec<SkinPart> {
    static void read(const Json& j, SkinPart& v, LoadContext& ctx);
    static void remap(SkinPart&, const RefRemap&) {}
};

class SkinnedMeshRenderer : public Component {
    VELOCORE_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<SkinPart> parts;
    float roughness = 0.6f;
    float metallic = 0.0f;
    bool castShadows = true;
    float opacity = 1.0f; // 0 invisible .. 1 solid

    // Takes the bind pose and finds the bones; a missing bone is reported once and its
    // parts are left out.
    void Awake() override;

    // The bones in palette order (null once destroyed), their bind-pose inverses in the
    // renderer's space, and the mesh they were built for.
    const std::vector<Ref<Transform>>& bones() const { return bones_; }
    // Palette for the current pose: renderer space at bind -> renderer space now.
    std::vector<Matrix4> palette() const;
    const std::string& meshKey() const { return meshKey_; }
    SkinnedMeshData buildMesh() const;
    static bool knownShape(const std::string& shape);
    bool ready() const { return !bones_.empty(); }

private:
    std::vector<Ref<Transform>> bones_;
    std::vector<Matrix4> bindInverse_; // bone space at bind <- renderer space
    std::vector<int> partBone_, partBone2_;
    std::string meshKey_;
};

} // namespace platform
