// FrameScene: everything the renderer needs for one frame, gathered from the
// scene by SceneCollector: the viewpoint, the sun, the sky and fog, and the list
// of things to draw with their world matrices and materials. Plain data, so what
// a scene draws can be checked without a GPU.
#pragma once

#include "platform/math/math_types.h"
#include "platform/render/mesh_data.h"
#include "platform/render/skinned_mesh_data.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Material {
    Vector3 color{0.8f};
    std::string texture; // generated texture name, empty for none
    float textureScale = 1.0f;
    Vector2 textureOffset{0.0f}; // in repeats, added after the scale
    float roughness = 0.6f;
    float metallic = 0.0f;
    float emission = 0.0f;
    float opacity = 1.0f; // below 1: drawn see-through over the solid scene (a ghost)
};

struct DrawItem {
    // Meshes are built once per key and cached by the renderer until the scene unloads.
    std::string meshKey;
    std::function<MeshData()> build;
    Matrix4 model{1.0f};
    Material material;
    bool castShadows = true;
    // False for a mesh with no rigid body at or above it: scenery the renderer may merge
    // with others of its look (StaticBatches); one that moves anyway breaks its batch up.
    bool movable = true;
    std::string objectName; // for tests and diagnostics
};

// A mesh bent by a skeleton: `palette` takes each bone's bind pose to its pose now,
// in the space of `model`.
struct SkinnedDrawItem {
    std::string meshKey;
    std::function<SkinnedMeshData()> build;
    Matrix4 model{1.0f};
    std::vector<Matrix4> palette;
    Material material;
    bool castShadows = true;
    std::string objectName;
};

struct ViewPoint {
    bool valid = false;     // false: no enabled camera, only the sky is drawn
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f; // vertical, degrees
    float minHorizontalFieldOfView = 0.0f; // degrees, 0: none (Camera::verticalFieldOfView)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

struct SunLight {
    Vector3 direction = glm::normalize(Vector3(-0.35f, -0.8f, 0.45f)); // the way the light travels
    Vector3 color{1.0f, 0.96f, 0.88f};
    bool shadows = true;
};

struct Environment {
    Vector3 skyTop{0.24f, 0.45f, 0.78f};
    Vector3 skyHorizon{0.72f, 0.82f, 0.92f};
    Vector3 groundAmbient{0.30f, 0.27f, 0.22f};
    Vector3 skyAmbient{0.42f, 0.50f, 0.62f};
    float fogStart = 60.0f;
    float fogEnd = 450.0f;
    float exposure = 1.0f;
};

struct DebugSegment {
    Vector3 from, to, color;
};

// A ground mark (DecalRenderer): a unit square in x and z, placed and sized by `model`.
struct DecalInstance {
    Matrix4 model{1.0f};
    Vector4 color{0.0f, 0.0f, 0.0f, 1.0f}; // alpha: opacity this frame (fading included)
};

struct FrameScene {
    ViewPoint view;
    SunLight sun;
    Environment environment;
    std::vector<DrawItem> items;
    std::vector<SkinnedDrawItem> skinned;
    std::vector<DecalInstance> decals; // drawn in one go after the items
    std::vector<DebugSegment> lines;
    // Where tyres meet the ground: xyz the contact point, w the soft shadow's radius (metres).
    std::vector<Vector4> contacts;
};

} // namespace platform
