// Procedural meshes; see mesh_generator.h.
#include "platform/render/mesh_generator.h"

#include <algorithm>
#include <cmath>

namespace platform::MeshGen {

namespace {

// Builds triangle meshes from a few numbers: solids, wheels, tyres, swept bodies and coloured
// terrain. Round shapes such as the sphere and torus reduce to a radius-and-height profile swept
// around y, while the loft and tyre push their own vertex grid and have closeGrid index it and
// average its normals. Compound shapes join finished parts with MeshData::append. Winding follows
// from the order of points, counter-clockwise seen from outside, so the direction of a profile
// matters. The generators return new meshes and share no state.
constexpr float kPi = 3.14159265358979f;

void quad(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n,
          const Vector2& uvSize) {
    // Corners go counter-clockwise seen from the side n points to; n is stored as given, not
    // checked against them. Texture u runs from a to b, v from a to d.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0.0f, 0.0f}, Vector4(1.0f)});
    m.vertices.push_back({b, n, {uvSize.x, 0.0f}, Vector4(1.0f)});
    m.vertices.push_back({c, n, {uvSize.x, uvSize.y}, Vector4(1.0f)});
    m.vertices.push_back({d, n, {0.0f, uvSize.y}, Vector4(1.0f)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void triangle(MeshData& m, const Vector3& a, const Vector3& b, const Vector3& c) {
    // The normal comes from the winding, so swapping two corners turns the face over. Corners on
    // one line would give a zero vector that cannot be normalised.
    const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {a.x, a.z}, Vector4(1.0f)});
    m.vertices.push_back({b, n, {b.x, b.z}, Vector4(1.0f)});
    m.vertices.push_back({c, n, {c.x, c.z}, Vector4(1.0f)});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Surface of revolution around y from a profile of (radius, y) points with their normals
// in the (r, y) plane. Seams are duplicated so texture coordinates run on.
MeshData revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& normals, int segments) {
    // Column s, row i is vertex s * rows + i, and normals must match the profile point for point.
    // A sphere of 24 segments brings 13 points, so 25 columns make 325 vertices.
    MeshData m;
    segments = std::max(segments, 3);
    float length = 0.0f;
    std::vector<float> along(profile.size(), 0.0f);
    for (std::size_t i = 1; i < profile.size(); ++i) {
        // Distance along the profile becomes v. A point given twice adds nothing, so a crease does
        // not shift the texture.
        length += glm::length(profile[i] - profile[i - 1]);
        along[i] = length;
    }
    float maxRadius = 0.0f;
    for (const Vector2& p : profile) maxRadius = std::max(maxRadius, p.x);
    const float circumference = 2.0f * kPi * maxRadius;
    // The extra column lies on the first but has u at the full circumference; reusing column 0
    // would run the texture backwards across the last segment.
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float c = std::cos(a), sn = std::sin(a);
        for (std::size_t i = 0; i < profile.size(); ++i) {
            MeshVertex v;
            v.position = Vector3(profile[i].x * c, profile[i].y, profile[i].x * sn);
            v.normal = glm::normalize(Vector3(normals[i].x * c, normals[i].y, normals[i].x * sn));
            v.uv = Vector2(circumference * static_cast<float>(s) / static_cast<float>(segments), along[i]);
            m.vertices.push_back(v);
        }
    }
    const auto rows = static_cast<std::uint32_t>(profile.size());
    for (int s = 0; s < segments; ++s) {
        for (std::uint32_t i = 0; i + 1 < rows; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(s) * rows + i, b = a + rows;
            // Profiles run bottom to top, so (a, a+1, b) faces outward.
            m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    return m;
}

// Flat disc at height y facing +y (up) or -y.
MeshData disc(float radius, float y, bool up, int segments) {
    MeshData m;
    const Vector3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    // Vertex 0 is the centre and the ring starts at 1. The segment count is not clamped here, so
    // callers bring at least 3.
    m.vertices.push_back({Vector3(0.0f, y, 0.0f), n, {0.0f, 0.0f}, Vector4(1.0f)});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 p(radius * std::cos(a), y, radius * std::sin(a));
        m.vertices.push_back({p, n, {p.x, p.z}, Vector4(1.0f)});
    }
    for (int s = 0; s < segments; ++s) {
        const auto i = static_cast<std::uint32_t>(s + 1);
        // Angles go from +x toward +z, clockwise seen from above, so the upward face takes the
        // ring points in reverse.
        if (up) m.indices.insert(m.indices.end(), {0u, i + 1, i});
        else m.indices.insert(m.indices.end(), {0u, i, i + 1});
    }
    return m;
}

float hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates and large seeds give
    // repeatable values where signed overflow would be undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

float valueNoise(float x, float y, int seed) {
    // floor, not a cast, so cells continue below zero: x = -0.25 gives cell -1 and fraction 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Smoothstep has zero slope at both ends, so neighbouring cells meet without a crease. A
    // fraction of 0.25 becomes 0.0625 * 2.5 = 0.15625.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return glm::mix(glm::mix(a, b, fx), glm::mix(c, d, fx), fy);
}

} // namespace

// Each octave doubles the frequency and halves the weight, with its own seed so the layers differ.
// Dividing by the summed weights keeps the result in 0..1: three octaves sum to 0.875. No octaves
// give 0.
float fractalNoise(float x, float y, int seed, int octaves) {
    float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, seed + o * 131);
        norm += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        amplitude *= 0.5f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

MeshData box(const Vector3& size) {
    MeshData m;
    const Vector3 h = size * 0.5f;
    // +x, -x, +y, -y, +z, -z
    quad(m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0}, {size.z, size.y});
    quad(m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0}, {size.z, size.y});
    quad(m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0}, {size.x, size.z});
    quad(m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0}, {size.x, size.z});
    quad(m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1}, {size.x, size.y});
    quad(m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1}, {size.x, size.y});
    return m;
}

MeshData sphere(float radius, int segments) {
    // The profile spans 180 degrees and the sweep 360, so half as many rings keep the steps equal:
    // 24 segments and 12 rings both step by 15 degrees.
    segments = std::max(segments, 4);
    const int rings = std::max(segments / 2, 2);
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        const float a = -0.5f * kPi + kPi * static_cast<float>(r) / static_cast<float>(rings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.push_back(normals.back() * radius);
    }
    return revolve(profile, normals, segments);
}

MeshData cylinder(float radius, float height, int segments) {
    // Clamped here although revolve does it too, because disc does not; wall and caps need the
    // same count for their edges to meet.
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    MeshData m = revolve({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
    m.append(disc(radius, h, true, segments));
    m.append(disc(radius, -h, false, segments));
    return m;
}

MeshData cone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Perpendicular to the side, which runs along (-radius, height) in the (r, y) plane. Radius 3
    // and height 4 give (0.8, 0.6).
    const Vector2 slope = glm::normalize(Vector2(height, radius));
    MeshData m = revolve({{radius, -h}, {0.0f, h}}, {slope, slope}, segments);
    m.append(disc(radius, -h, false, segments));
    return m;
}

MeshData capsule(float radius, float height, int segments) {
    segments = std::max(segments, 4);
    const int capRings = std::max(segments / 4, 2);
    // The height includes both caps. Radius 0.5 and height 2 give 0.5, with the poles at -1 and 1.
    // A height below the diameter gives 0, which leaves a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vector2> profile, normals;
    for (int r = 0; r <= capRings; ++r) {
        const float a = -0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.emplace_back(radius * std::cos(a), radius * std::sin(a) - half);
    }
    // Repeats the equator at +half; the band joining it to the lower cap's last point is the
    // straight wall.
    for (int r = 0; r <= capRings; ++r) {
        const float a = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.emplace_back(radius * std::cos(a), radius * std::sin(a) + half);
    }
    return revolve(profile, normals, segments);
}

MeshData torus(float majorRadius, float minorRadius, int segments, int sides) {
    sides = std::max(sides, 3);
    std::vector<Vector2> profile, normals;
    // The last point repeats the first to close the tube. On the inner half the profile runs
    // downward, which turns the winding toward the axis, still outward from the tube.
    for (int s = 0; s <= sides; ++s) {
        // From the bottom of the tube round the outside to the top and back in.
        const float a = -0.5f * kPi + 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
        normals.emplace_back(std::cos(a), std::sin(a));
        profile.emplace_back(majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a));
    }
    return revolve(profile, normals, segments);
}

MeshData ramp(const Vector3& size) {
    MeshData m;
    const float x = size.x * 0.5f, z = size.z * 0.5f, y = size.y;
    const float slopeLength = std::sqrt(size.z * size.z + y * y);
    // The ramp stands on y = 0 and climbs toward +z along (0, y, size.z); this perpendicular
    // points up and toward -z.
    const Vector3 slopeNormal = glm::normalize(Vector3(0.0f, size.z, -y));
    quad(m, {x, 0, -z}, {-x, 0, -z}, {-x, y, z}, {x, y, z}, slopeNormal, {size.x, slopeLength});
    quad(m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, -1, 0}, {size.x, size.z});
    quad(m, {-x, 0, z}, {x, 0, z}, {x, y, z}, {-x, y, z}, {0, 0, 1}, {size.x, y});
    triangle(m, {x, 0, -z}, {x, y, z}, {x, 0, z});
    triangle(m, {-x, 0, -z}, {-x, 0, z}, {-x, y, z});
    return m;
}

MeshData plane(const Vector2& size) {
    MeshData m;
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    quad(m, {-x, 0, z}, {x, 0, z}, {x, 0, -z}, {-x, 0, -z}, {0, 1, 0}, size);
    return m;
}

MeshData rim(float radius, float width, int spokes, int segments) {
    MeshData m;
    // The minimums here and below keep a tiny wheel from getting parts of no thickness. Radius 0.3
    // gives depth 0.036, inner 0.264 and hub 0.045.
    const float rimDepth = std::max(radius * 0.12f, 0.01f);
    const float inner = radius - rimDepth;
    // The rim: a short tube with its inner and outer faces.
    // Corner points come twice so each face keeps its own normal.
    const float w = width * 0.5f;
    // The section goes along the -y side, the outer face, the +y side, then back down the inside,
    // keeping the outside on the right of the path as revolve winds it.
    m.append(revolve({{inner, -w}, {radius, -w}, {radius, -w}, {radius, w}, {radius, w}, {inner, w}, {inner, w},
                      {inner, -w}},
                     {{0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}}, segments));
    const float hubRadius = std::max(radius * 0.15f, 0.01f);
    m.append(cylinder(hubRadius, width * 1.6f, std::max(segments / 2, 8)));
    if (spokes <= 0) {
        // Disc wheel: a thin solid face across the rim.
        m.append(cylinder(inner, width * 0.25f, segments));
        return m;
    }
    const float spokeThickness = std::max(radius * 0.035f, 0.004f);
    for (int s = 0; s < spokes; ++s) {
        const float a = 360.0f * static_cast<float>(s) / static_cast<float>(spokes);
        // Alternate sides of the hub like a laced wheel.
        const float side = (s % 2 == 0 ? 0.3f : -0.3f) * width;
        // The translate below acts on the box first, moving it out along x; this rotation then
        // swings it round the axle. In the other order the spokes would turn in place at one spot.
        Matrix4 t = glm::rotate(Matrix4(1.0f), glm::radians(a), Vector3(0, 1, 0));
        t = glm::translate(t, Vector3((inner + hubRadius) * 0.5f, side, 0.0f));
        m.append(box(Vector3(inner - hubRadius, spokeThickness, spokeThickness)), t);
    }
    return m;
}

MeshData heightField(int countX, int countZ, const Vector2& cellSize, const Vector2& origin,
                     const std::function<float(int, int)>& heightAt, const Vector2& noiseOffset) {
    MeshData m;
    if (countX < 2 || countZ < 2) return m;
    std::vector<float> h(static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ));
    float lo = 1e30f, hi = -1e30f;
    for (int z = 0; z < countZ; ++z) {
        for (int x = 0; x < countX; ++x) {
            // Cached because positions and slopes read the heights again, and colouring needs the
            // full range before the first vertex.
            const float v = heightAt(x, z);
            h[static_cast<std::size_t>(z) * countX + x] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    auto at = [&](int x, int z) {
        // Past the border the nearest edge sample stands in, so slopes can be taken there without
        // reading outside the array.
        x = std::clamp(x, 0, countX - 1);
        z = std::clamp(z, 0, countZ - 1);
        return h[static_cast<std::size_t>(z) * countX + x];
    };
    const Vector4 grass(0.29f, 0.38f, 0.19f, 1.0f), dryGrass(0.46f, 0.45f, 0.28f, 1.0f);
    const Vector4 dirt(0.52f, 0.42f, 0.30f, 1.0f), rock(0.50f, 0.49f, 0.47f, 1.0f);
    const float span = std::max(hi - lo, 1e-3f);
    for (int z = 0; z < countZ; ++z) {
        for (int x = 0; x < countX; ++x) {
            MeshVertex v;
            const float px = origin.x + static_cast<float>(x) * cellSize.x;
            const float pz = origin.y + static_cast<float>(z) * cellSize.y;
            v.position = Vector3(px, at(x, z), pz);
            const float dx = (at(x + 1, z) - at(x - 1, z)) / (2.0f * cellSize.x);
            const float dz = (at(x, z + 1) - at(x, z - 1)) / (2.0f * cellSize.y);
            // A climb of 1 per metre along x gives the normal (-0.707, 0.707, 0), so slope below
            // is 0.293.
            v.normal = glm::normalize(Vector3(-dx, 1.0f, -dz));
            v.uv = Vector2(px, pz);
            const float slope = 1.0f - v.normal.y;       // 0 flat .. 1 vertical
            const float rise = (at(x, z) - lo) / span;   // 0 lowest .. 1 highest
            // Broad patches (tens of metres) so coarse grids do not turn them into stripes.
            const float speckle = fractalNoise((px + noiseOffset.x) * 0.015f, (pz + noiseOffset.y) * 0.015f, 7, 3);
            // Dry grass starts at speckle 0.3125 and is complete at 0.9375. Later mixes paint over
            // earlier ones, so the order matters. noiseOffset moves only this pattern, not the
            // positions.
            Vector4 c = glm::mix(grass, dryGrass, glm::clamp(speckle * 1.6f - 0.5f, 0.0f, 1.0f));
            c = glm::mix(c, dirt, glm::clamp(slope * 6.0f - 0.4f, 0.0f, 1.0f));
            // Height helps rock but cannot bring it alone: flat ground at the top gives -1.2 +
            // 0.6, clamped to 0. Slope 0.293 there gives 0.57.
            c = glm::mix(c, rock, glm::clamp(slope * 4.0f - 1.2f + (rise - 0.7f) * 2.0f, 0.0f, 1.0f));
            v.color = c;
            m.vertices.push_back(v);
        }
    }
    for (int z = 0; z + 1 < countZ; ++z) {
        for (int x = 0; x + 1 < countX; ++x) {
            const auto a = static_cast<std::uint32_t>(z * countX + x), b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(countX), d = c + 1;
            // Counter-clockwise seen from above (+y): a, c, b.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
    return m;
}

Matrix4 orientAxis(int axis) {
    // Turns a shape built along y: here +y goes to +x, below to +z. Other axis values leave it
    // alone.
    if (axis == 0) return glm::rotate(Matrix4(1.0f), -0.5f * kPi, Vector3(0, 0, 1));
    if (axis == 2) return glm::rotate(Matrix4(1.0f), 0.5f * kPi, Vector3(1, 0, 0));
    return Matrix4(1.0f);
}

} // namespace platform::MeshGen

namespace platform::MeshGen {

namespace {

// A grid of rows x (columns + 1) vertices whose last column repeats the first (a closed
// ring of columns); normals are summed from the faces, and the seam shares them.
// Triangles (a, b, a+1): columns advance one way round, rows the other, outward.
void closeGrid(MeshData& m, std::uint32_t base, int rows, int columns) {
    // The vertices must already stand from base on, column by column, with nothing else after
    // them, because the sums below are sized for this grid. Caps are therefore added afterwards.
    const auto R = static_cast<std::uint32_t>(rows);
    for (int c = 0; c < columns; ++c) {
        for (std::uint32_t r = 0; r + 1 < R; ++r) {
            const std::uint32_t a = base + static_cast<std::uint32_t>(c) * R + r, b = a + R;
            m.indices.insert(m.indices.end(), {a, b, a + 1, b, b + 1, a + 1});
        }
    }
    std::vector<Vector3> sum(static_cast<std::size_t>(rows) * (columns + 1), Vector3(0.0f));
    // Skips triangles from before base. The cross product stays unnormalised, so its length, twice
    // the area, gives large faces more weight in the shared normal.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const std::uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        if (ia < base) continue;
        const Vector3 n = glm::cross(m.vertices[ib].position - m.vertices[ia].position,
                                     m.vertices[ic].position - m.vertices[ia].position);
        for (std::uint32_t k : {ia, ib, ic}) sum[k - base] += n;
    }
    // The first and last columns coincide, but each met faces on one side only; giving both the
    // joint sum hides the seam.
    for (int r = 0; r < rows; ++r) {
        const std::size_t first = static_cast<std::size_t>(r), last = static_cast<std::size_t>(columns) * rows + r;
        const Vector3 seam = sum[first] + sum[last];
        sum[first] = sum[last] = seam;
    }
    for (std::size_t k = 0; k < sum.size(); ++k) {
        const float len = glm::length(sum[k]);
        if (len > 1e-12f) m.vertices[base + k].normal = sum[k] / len;
    }
}

// Flat cap through the ring of vertices [first, first + count), facing `normal`.
void capRing(MeshData& m, const std::vector<Vector3>& ring, const Vector3& normal) {
    // The callers' rings repeat the first point at the end, which closes the cap. Points are
    // copied into new vertices because the wall's carry sideways normals.
    if (ring.size() < 3) return;
    Vector3 centre(0.0f);
    for (const Vector3& p : ring) centre += p / static_cast<float>(ring.size());
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre, normal, {centre.x, centre.y}, Vector4(1.0f)});
    for (const Vector3& p : ring) m.vertices.push_back({p, normal, {p.x, p.y}, Vector4(1.0f)});
    for (std::uint32_t i = 0; i + 1 < ring.size(); ++i) {
        const std::uint32_t a = base + 1 + i, b = a + 1;
        // Testing each triangle against the wanted side lets the ring run either way round.
        const Vector3 face = glm::cross(m.vertices[a].position - centre, m.vertices[b].position - centre);
        if (glm::dot(face, normal) >= 0.0f) m.indices.insert(m.indices.end(), {base, a, b});
        else m.indices.insert(m.indices.end(), {base, b, a});
    }
}

// std::pow of a negative base with a fractional exponent is NaN, so the sign is put back
// afterwards: (-0.25, 0.5) gives -0.5.
float signedPower(float v, float e) { return (v < 0.0f ? -1.0f : 1.0f) * std::pow(std::abs(v), e); }

} // namespace

// Each section is (place along z, centre height, half width, half height) and becomes one row of a
// grid of superellipses. Fewer than two sections give an empty mesh.
MeshData loft(const std::vector<Vector4>& input, float exponent, int segments, float taper) {
    MeshData m;
    if (input.size() < 2) return m;
    std::vector<Vector4> sections = input;
    // Rows must advance toward +z for faces to point outward, hence the sorted copy. std::sort
    // promises no order between sections with equal x.
    std::sort(sections.begin(), sections.end(), [](const Vector4& a, const Vector4& b) { return a.x < b.x; });
    segments = std::max(segments, 4);
    // An exponent of 2 gives e = 1, an ellipse; 4 gives 0.5, which moves the 45-degree point from
    // 0.71 out to 0.84 and squares the outline.
    const float e = 2.0f / std::max(exponent, 0.5f);
    const int rows = static_cast<int>(sections.size());
    float along = 0.0f;
    std::vector<float> v(sections.size(), 0.0f);
    for (std::size_t i = 1; i < sections.size(); ++i) v[i] = along += std::abs(sections[i].x - sections[i - 1].x);
    for (int c = 0; c <= segments; ++c) {
        // The modulo lands the last column exactly on the first. A rounding error in sin at a full
        // turn would be enlarged by signedPower when e is below 1.
        const float t = 2.0f * kPi * static_cast<float>(c % segments) / static_cast<float>(segments);
        const float cx = signedPower(std::cos(t), e), cy = signedPower(std::sin(t), e);
        for (int r = 0; r < rows; ++r) {
            const Vector4& s = sections[static_cast<std::size_t>(r)];
            MeshVertex vert;
            // The taper scales width by height: at -0.2 the top is 0.8 times as wide and the
            // bottom 1.2 times.
            vert.position = Vector3(s.z * cx * (1.0f + taper * cy), s.y + s.w * cy, s.x);
            vert.uv = Vector2(t * 0.1f, v[static_cast<std::size_t>(r)]);
            m.vertices.push_back(vert);
        }
    }
    // Columns go round from +x toward +y and rows toward +z: (a, b, a+1) faces outward.
    closeGrid(m, 0, rows, segments);
    for (int end = 0; end < 2; ++end) {
        const Vector4& s = end == 0 ? sections.front() : sections.back();
        // A section this thin already closes the body, so there is no opening to cap.
        if (s.z < 1e-4f || s.w < 1e-4f) continue;
        std::vector<Vector3> ring;
        for (int c = 0; c <= segments; ++c) ring.push_back(m.vertices[static_cast<std::size_t>(c * rows + (end == 0 ? 0 : rows - 1))].position);
        capRing(m, ring, Vector3(0.0f, 0.0f, end == 0 ? -1.0f : 1.0f));
    }
    return m;
}

MeshData lathe(const std::vector<Vector2>& profile, int segments) {
    if (profile.size() < 2) return {};
    std::vector<Vector2> segmentNormal;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vector2 t = profile[i + 1] - profile[i];
        const float len = glm::length(t);
        // Points to the right of the path: straight up (0, 1) gives (1, 0), away from the axis, so
        // outer walls run bottom to top. Repeated points have no direction and take (1, 0).
        segmentNormal.push_back(len > 1e-7f ? Vector2(t.y, -t.x) / len : Vector2(1.0f, 0.0f));
    }
    std::vector<Vector2> points, normals;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (i == 0) {
            points.push_back(profile[i]);
            normals.push_back(segmentNormal.front());
        } else if (i + 1 == profile.size()) {
            points.push_back(profile[i]);
            normals.push_back(segmentNormal.back());
        } else {
            const Vector2 a = segmentNormal[i - 1], b = segmentNormal[i];
            // 0.64 is the cosine of about 50 degrees. A 45-degree bend, 0.71, is smoothed into one
            // normal; a right angle, 0, stays an edge.
            if (glm::dot(a, b) > 0.64f) {
                points.push_back(profile[i]);
                normals.push_back(glm::normalize(a + b));
            } else { // a crease: the point twice, one normal each side
                points.push_back(profile[i]);
                normals.push_back(a);
                points.push_back(profile[i]);
                normals.push_back(b);
            }
        }
    }
    return revolve(points, normals, segments);
}

MeshData tube(const std::vector<Vector3>& path, float radius, int sides) {
    MeshData m;
    if (path.size() < 2) return m;
    sides = std::max(sides, 3);
    const std::size_t n = path.size();
    std::vector<Vector3> tangent(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 d = path[std::min(i + 1, n - 1)] - path[i > 0 ? i - 1 : 0];
        tangent[i] = glm::length(d) > 1e-7f ? glm::normalize(d) : Vector3(0, 1, 0);
    }
    // Frames carried along the path without twisting.
    Vector3 normal = std::abs(tangent[0].y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    // The starting axis is chosen away from the tangent, because a parallel one would leave
    // nothing to normalise here.
    normal = glm::normalize(normal - tangent[0] * glm::dot(normal, tangent[0]));
    std::vector<Vector3> ns(n), bs(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Carries the previous normal on and removes only its part along the new tangent; a fresh
        // axis at each point could twist the wall between rings. If nothing remains, the last
        // normal is reused.
        normal = normal - tangent[i] * glm::dot(normal, tangent[i]);
        normal = glm::length(normal) > 1e-6f ? glm::normalize(normal) : ns[i > 0 ? i - 1 : 0];
        ns[i] = normal;
        bs[i] = glm::cross(normal, tangent[i]);
    }
    float along = 0.0f;
    for (int c = 0; c <= sides; ++c) {
        const float a = 2.0f * kPi * static_cast<float>(c % sides) / static_cast<float>(sides);
        along = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) along += glm::length(path[i] - path[i - 1]);
            const Vector3 dir = ns[i] * std::cos(a) + bs[i] * std::sin(a);
            // The position uses the wrapped angle so the seam meets exactly, while u uses plain c
            // and reaches the full circumference.
            m.vertices.push_back({path[i] + dir * radius, dir, {2.0f * kPi * radius * c / sides, along}, Vector4(1.0f)});
        }
    }
    const auto rows = static_cast<std::uint32_t>(n);
    for (int c = 0; c < sides; ++c) {
        for (std::uint32_t i = 0; i + 1 < rows; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(c) * rows + i, b = a + rows;
            m.indices.insert(m.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    for (int end = 0; end < 2; ++end) {
        std::vector<Vector3> ring;
        const std::size_t i = end == 0 ? 0 : n - 1;
        for (int c = 0; c <= sides; ++c) ring.push_back(m.vertices[static_cast<std::size_t>(c) * n + i].position);
        capRing(m, ring, end == 0 ? -tangent[0] : tangent[n - 1]);
    }
    return m;
}

MeshData tyre(float radius, float width, int knobs, int segments) {
    MeshData m;
    const float w = width * 0.5f;
    // std::clamp needs its limits in order, so radius must be at least about 0.045. Radius 0.3 and
    // width 0.12 give wall 0.066 and inner 0.234.
    const float wall = std::clamp(width * 0.55f, 0.02f, radius * 0.45f); // sidewall height
    const float inner = radius - wall;
    const float knobHeight = knobs > 0 ? std::min(0.022f, wall * 0.3f) : 0.0f;
    // Sunk by the knob height, so block tops come back out to the full radius at the centre line.
    const float crown = radius - knobHeight;
    // Section from the inner bead at -y round the crown to the bead at +y: (radius, y, tread row).
    struct P { float r, y; int row; };
    std::vector<P> section;
    const int wallSteps = 4, crownSteps = 6;
    for (int i = 0; i <= wallSteps; ++i) { // sidewall bulging out to the shoulder
        const float t = static_cast<float>(i) / wallSteps;
        // The sine makes the wall widest halfway up: 0.82 of w at the bead, 1.0 in the middle,
        // 0.82 at the shoulder.
        section.push_back({inner + (crown - inner - wall * 0.25f) * t, -w * (0.82f + 0.18f * std::sin(t * kPi)), -1});
    }
    for (int i = 0; i <= crownSteps; ++i) { // rounded crown
        const float a = -0.5f * kPi + kPi * static_cast<float>(i) / crownSteps;
        section.push_back({crown - wall * 0.25f + wall * 0.25f * std::cos(a), w * 0.95f * std::sin(a),
                           i == 0 || i == crownSteps ? -1 : (i < crownSteps / 2 + 1 ? 0 : 1)});
    }
    for (int i = wallSteps; i >= 0; --i) {
        const float t = static_cast<float>(i) / wallSteps;
        section.push_back({inner + (crown - inner - wall * 0.25f) * t, w * (0.82f + 0.18f * std::sin(t * kPi)), -1});
    }
    // Knobs replace the caller's segments with four columns each, two raised and two low. A
    // multiple of 4 lets the pattern meet itself at the seam: 20 knobs give 80 columns. Fewer than
    // 4 knobs still show 4.
    segments = knobs > 0 ? std::max(knobs * 4, 16) : std::max(segments, 24);
    const int rows = static_cast<int>(section.size());
    const Vector4 rubber(1.0f), groove(0.35f, 0.35f, 0.35f, 1.0f);
    for (int c = 0; c <= segments; ++c) {
        const float a = 2.0f * kPi * static_cast<float>(c % segments) / static_cast<float>(segments);
        for (int r = 0; r < rows; ++r) {
            const P& p = section[static_cast<std::size_t>(r)];
            float rr = p.r;
            Vector4 colour = rubber;
            if (knobs > 0 && p.row >= 0) {
                // Two rows of blocks, the second half a block round from the first.
                const int phase = (c + (p.row == 1 ? 2 : 0)) % 4;
                if (phase == 0 || phase == 1) rr += knobHeight;
            } else if (knobs == 0 && p.row >= 0) {
                // Swept grooves either side of the centre, as on a sport tyre.
                const float u = std::fmod(static_cast<float>(c) / segments * 18.0f + (p.row == 1 ? 0.5f : 0.0f), 1.0f);
                // Grooves are only darker vertices; the shape stays round. Eighteen whole repeats
                // per turn bring u back to its starting value at the seam.
                if (u < 0.22f && std::abs(p.y) > w * 0.15f) colour = groove;
            }
            MeshVertex v;
            v.position = Vector3(rr * std::cos(a), p.y, rr * std::sin(a));
            v.uv = Vector2(radius * a, p.y);
            v.color = colour;
            m.vertices.push_back(v);
        }
    }
    closeGrid(m, 0, rows, segments);
    // Columns go round from +x toward +z and rows from -y to +y: (a, b, a+1) faces inward.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    // closeGrid took these normals from the winding before the swap above, so they must be turned
    // too, or the outside would be lit as if it faced inward.
    for (MeshVertex& v : m.vertices) v.normal = -v.normal;
    return m;
}

MeshData alloyWheel(float radius, float width, int spokes, int segments) {
    MeshData m;
    const float w = width * 0.5f, lip = std::max(radius * 0.05f, 0.006f), well = radius * 0.88f;
    // The barrel: flanges at both edges, a drop centre between.
    m.append(lathe({{well, -w * 0.6f}, {radius - lip, -w}, {radius, -w}, {radius, -w + lip}, {well + lip, -w * 0.4f},
                    {well, 0.0f}, {well + lip, w * 0.4f}, {radius, w - lip}, {radius, w}, {radius - lip, w},
                    {well, w * 0.6f}},
                   segments));
    const float hub = std::max(radius * 0.18f, 0.015f);
    // The profile stops at half the hub radius, leaving an open bore with bevelled ends.
    m.append(lathe({{hub * 0.5f, -w * 0.9f}, {hub, -w * 0.8f}, {hub, w * 0.8f}, {hub * 0.5f, w * 0.9f}}, 16));
    spokes = std::max(spokes, 1);
    const float thick = std::max(radius * 0.045f, 0.006f);
    for (int s = 0; s < spokes; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(spokes);
        // A spoke is two rods that leave the hub together at angle a and part to 0.09 radians
        // either side at the rim, so 5 spokes make 10 tubes.
        for (float split : {-0.1f, 0.1f}) {
            // The rods start just inside the hub's surface and stop at 0.98 of the well, rising to
            // 0.15 w, which bows them toward +y.
            const float b = a + split * 0.9f;
            // Out from the hub, curving into the rim a little round from where it left.
            m.append(tube({Vector3(hub * 0.9f * std::cos(a), 0.0f, hub * 0.9f * std::sin(a)),
                           Vector3(radius * 0.5f * std::cos(a + split * 0.4f), w * 0.1f, radius * 0.5f * std::sin(a + split * 0.4f)),
                           Vector3(well * 0.98f * std::cos(b), w * 0.15f, well * 0.98f * std::sin(b))},
                          thick, 6));
        }
    }
    return m;
}

} // namespace platform::MeshGen
