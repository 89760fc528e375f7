// Procedural meshes: every shape the game draws is built here from a few numbers,
// so no mesh file exists. Shapes are centred on the origin with their axis along
// +y unless said otherwise; orientAxis turns such a shape onto x or z.
#pragma once

#include "platform/render/mesh_data.h"

#include <functional>

namespace platform::MeshGen {

MeshData box(const Vector3& size);
MeshData sphere(float radius, int segments);
// Closed cylinder, `height` along y.
MeshData cylinder(float radius, float height, int segments);
// Closed cone, base at y = -height/2, tip at +height/2.
MeshData cone(float radius, float height, int segments);
// `height` is the whole length, caps included (as a capsule collider measures it).
MeshData capsule(float radius, float height, int segments);
// Ring around the y axis: tube centre at `majorRadius`, tube radius `minorRadius`.
MeshData torus(float majorRadius, float minorRadius, int segments, int sides);
// Wedge on the ground: bottom face at y = 0, rising from nothing at z = -size.z/2
// to size.y at z = +size.z/2.
MeshData ramp(const Vector3& size);
// Flat rectangle at y = 0 facing up.
MeshData plane(const Vector2& size);
// A spoked wheel rim around the y axis: outer rim ring, hub and `spokes` spokes, `width`
// across. A spoke count of 0 gives a solid disc wheel (cast sport rims show a few).
MeshData rim(float radius, float width, int spokes, int segments);

// Lofted body along z through `sections` (z, centre y, half width, half height), in any
// order. Each cross-section is a superellipse |x/w|^e + |y/h|^e = 1: e = 2 is an ellipse,
// larger values square it off toward a box with rounded edges. Normals are smooth; the
// ends are closed flat. `taper` widens the top of every section and narrows its bottom
// (half width times 1 + taper * y/h), or the other way round when negative: a tank that
// narrows toward the knees, a nose that narrows toward its screen.
MeshData loft(const std::vector<Vector4>& sections, float exponent, int segments, float taper = 0.0f);
// Surface of revolution around y through `profile` points (radius, y), bottom to top.
// Corners sharper than about 50 degrees keep a hard edge; the rest is smooth.
MeshData lathe(const std::vector<Vector2>& profile, int segments);
// Round tube along `path`, `radius` thick, with `sides` sides and closed ends.
MeshData tube(const std::vector<Vector3>& path, float radius, int sides);
// Tyre around the y axis: outer `radius`, `width` across, a rounded crown. `knobs` > 0
// gives that many blocks round an off-road tread (two staggered rows); 0 a road tyre
// whose grooves are painted dark in the vertex colours (so the wheel shows it turns).
MeshData tyre(float radius, float width, int knobs, int segments);
// Cast wheel around y: rim barrel of `radius`, `width` across, hub and `spokes` split spokes.
MeshData alloyWheel(float radius, float width, int spokes, int segments);

// Grid of (countX x countZ) samples `cellSize` apart starting at `origin` (x, z), heights
// from `heightAt(ix, iz)` in metres. Vertex colours go from grass on flat low ground to
// dirt and rock on slopes and heights; their mottling follows `noiseOffset` + the grid
// position, so tiles placed side by side (offset = their world x, z) show no seam.
MeshData heightField(int countX, int countZ, const Vector2& cellSize, const Vector2& origin,
                     const std::function<float(int, int)>& heightAt, const Vector2& noiseOffset = Vector2(0.0f));

// Turns a shape built along +y onto axis 0 (x), 1 (y, unchanged) or 2 (z).
Matrix4 orientAxis(int axis);

// Smooth value noise in [0, 1] with a few octaves; repeatable for a seed.
float fractalNoise(float x, float y, int seed, int octaves = 4);

} // namespace platform::MeshGen
