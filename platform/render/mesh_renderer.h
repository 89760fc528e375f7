// MeshRenderer: draws a procedural mesh at its object's transform. Pure data
// (no GL), so scenes and templates with mesh renderers load and run headless.
//
// Shapes and the fields they read (metres):
//   "box"      size                      "sphere"   radius
//   "cylinder" radius, height, direction "capsule"  radius, height, direction
//   "cone"     radius, height, direction "torus"    radius (to the tube centre), tubeRadius, direction
//   "ramp"     size (rises toward +z)    "plane"    size.x by size.z
//   "rim"      radius, height (width), spokes (0 = disc wheel), direction
//   "terrain"  size (x by z, size.y = hill height), resolution (cells a side), seed
//   "loft"     sections (z, centre y, half width, half height), exponent (2 round, 4 boxy), taper
//   "lathe"    profile (radius, y) revolved, direction
//   "tube"     path points, radius           "tyre"     radius, height (width), knobs, direction
//   "alloy"    radius, height (width), spokes (split pairs), direction
//   "surface"  path points in rows of `resolution`, profile their texture coordinates
//              (metres), colors their vertex colours: roads, kerbs and verges laid on the
//              ground, every face turned up
//   "collider" the shape of the object's own collider (box, sphere, capsule, mesh or
//              terrain), so ground and track pieces are drawn exactly where they collide
// `direction` is the axis of round shapes: 0 x, 1 y, 2 z. `segments` is how many
// sides a round shape has. The mesh is moved by `center` in the object's space.
#pragma once

#include "platform/core/core.h"
#include "platform/render/mesh_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class MeshRenderer : public Behaviour {
    VELOCORE_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";
    Vector3 size{1.0f, 1.0f, 1.0f};   // metres
    Vector3 center{0.0f, 0.0f, 0.0f}; // metres, object space
    float radius = 0.5f;              // metres
    float height = 1.0f;              // metres
    float tubeRadius = 0.1f;          // metres (torus)
    int direction = 1;                // axis: 0 x, 1 y, 2 z
    int segments = 24;
    int spokes = 0;
    int knobs = 0;                    // tyre tread blocks round (0: a road tyre)
    float exponent = 2.0f;            // loft cross-section: 2 ellipse, higher squarer
    std::vector<Vector4> sections;    // loft: z, centre y, half width, half height (metres)
    float taper = 0.0f;               // loft: top widened and bottom narrowed by this fraction (< 0 the reverse)
    std::vector<Vector2> profile;     // lathe: radius, y (metres)
    std::vector<Vector3> path;        // tube, surface: points (metres)
    std::vector<Vector3> colors;      // surface: RGB 0..1 per point (none: white)
    int resolution = 64;              // terrain cells per side; surface points per row
    int seed = 1;                     // terrain hills
    Vector3 color{0.8f, 0.8f, 0.8f};  // RGB 0..1
    std::string texture;              // "", "checker", "noise", "asphalt", "dirt", "grass", "road"
    float textureScale = 1.0f;        // texture repeats per metre
    Vector2 textureOffset{0.0f, 0.0f}; // repeats the texture is shifted by (lines road paint up across pieces)
    float roughness = 0.6f;           // 0 glossy .. 1 matte
    float metallic = 0.0f;            // 0 paint/plastic .. 1 bare metal (tints highlights)
    float emission = 0.0f;            // glow: colour added unlit, times this (lamps)
    bool castShadows = true;
    float opacity = 1.0f;             // 0 invisible .. 1 solid; see-through ones cast no shadow

    // An unknown shape is reported once here and then drawn as nothing.
    void Awake() override;

    // Identifies the generated geometry: two renderers with the same key share one mesh.
    std::string meshKey() const;
    // The geometry in object space (center and direction applied). An unknown shape gives
    // an empty mesh.
    MeshData buildMesh() const;
    static bool knownShape(const std::string& shape);

private:
    // The key, kept with a hash of the fields it was made from: the collector asks for it
    // every frame, and remaking it is a long formatted string.
    mutable std::string keptKey_;
    mutable std::uint64_t keptKeyFields_ = 0;
    std::uint64_t keyFieldsHash() const;
};

} // namespace platform
