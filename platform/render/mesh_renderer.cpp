// MeshRenderer registration and geometry; see mesh_renderer.h.
#include "platform/render/mesh_renderer.h"

#include "platform/render/byte_hash.h"
#include "platform/render/mesh_generator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

// Turns a set of plain fields into geometry and into a string that names that geometry. The scene
// collector asks for meshKey every frame and passes buildMesh along as a callback, for use when no
// mesh is held under that key yet. The two have to agree: a field that buildMesh reads must also
// go into keyFieldsHash and meshKey, or a change to it leaves the old mesh in use. Colour, texture
// and the other surface fields stay out of the key, so renderers that differ only in those share a
// mesh.
VELOCORE_REGISTER(MeshRenderer)

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("size", &MeshRenderer::size).unit("m");
    t.field("center", &MeshRenderer::center).unit("m");
    t.field("radius", &MeshRenderer::radius).unit("m");
    t.field("height", &MeshRenderer::height).unit("m");
    t.field("tubeRadius", &MeshRenderer::tubeRadius).unit("m");
    t.field("direction", &MeshRenderer::direction);
    t.field("segments", &MeshRenderer::segments);
    t.field("spokes", &MeshRenderer::spokes);
    t.field("knobs", &MeshRenderer::knobs);
    t.field("exponent", &MeshRenderer::exponent);
    t.field("sections", &MeshRenderer::sections);
    t.field("taper", &MeshRenderer::taper);
    t.field("profile", &MeshRenderer::profile);
    t.field("path", &MeshRenderer::path);
    t.field("colors", &MeshRenderer::colors);
    t.field("resolution", &MeshRenderer::resolution);
    t.field("seed", &MeshRenderer::seed);
    t.field("color", &MeshRenderer::color);
    t.field("texture", &MeshRenderer::texture);
    t.field("textureScale", &MeshRenderer::textureScale);
    t.field("textureOffset", &MeshRenderer::textureOffset);
    t.field("roughness", &MeshRenderer::roughness);
    t.field("metallic", &MeshRenderer::metallic);
    t.field("emission", &MeshRenderer::emission);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("opacity", &MeshRenderer::opacity, ValueRange{0.0, 1.0});
}

void MeshRenderer::Awake() {
    // Only the warning belongs here: the collector tests knownShape again every frame, so a name
    // changed later is still caught.
    if (!knownShape(mesh)) {
        Log::warning("MeshRenderer on '" + gameObject().name() + "': no shape named '" + mesh + "'; nothing is drawn");
    }
}

bool MeshRenderer::knownShape(const std::string& shape) {
    // Has to match the branches of buildMesh. "collider" is listed although buildMesh returns an
    // empty mesh for it, because the collector skips a name missing here before it looks at the
    // object's collider.
    static const char* shapes[] = {"box", "sphere", "cylinder", "capsule", "cone", "torus",
                                   "ramp", "plane", "rim", "terrain", "collider", "loft", "lathe",
                                   "tube", "tyre", "alloy", "surface"};
    return std::find(std::begin(shapes), std::end(shapes), shape) != std::end(shapes);
}

std::uint64_t MeshRenderer::keyFieldsHash() const {
    ByteHash h;
    h.text(mesh);
    // Copied into plain arrays so that one run covers neighbouring bytes with no padding between
    // them.
    const float scalars[] = {size.x, size.y, size.z, center.x, center.y, center.z, radius, height, tubeRadius,
                             exponent, taper};
    const int ints[] = {direction, segments, spokes, resolution, seed, knobs};
    h.run(scalars, sizeof scalars);
    h.run(ints, sizeof ints);
    h.run(sections.data(), sections.size() * sizeof(Vector4));
    h.run(profile.data(), profile.size() * sizeof(Vector2));
    h.run(path.data(), path.size() * sizeof(Vector3));
    h.run(colors.data(), colors.size() * sizeof(Vector3));
    return h.value();
}

std::string MeshRenderer::meshKey() const {
    const std::uint64_t fields = keyFieldsHash();
    // An empty keptKey_ means that no key was made yet, since a finished one holds at least its
    // separators. The lines below write mutable members from a const method, so one renderer must
    // not be asked from two threads at once.
    if (!keptKey_.empty() && fields == keptKeyFields_) return keptKey_;
    keptKeyFields_ = fields;
    char buffer[320];
    // A default box gives box|1,1,1|0,0,0|0.5|1|0.1|1|24|0|64|1|0|2. Fields the shape does not use
    // are in it too.
    std::snprintf(buffer, sizeof buffer, "%s|%g,%g,%g|%g,%g,%g|%g|%g|%g|%d|%d|%d|%d|%d|%d|%g", mesh.c_str(), size.x,
                  size.y, size.z, center.x, center.y, center.z, radius, height, tubeRadius, direction, segments, spokes,
                  resolution, seed, knobs, exponent);
    std::string key = buffer;
    // Added only when set, so an untapered shape keeps the plain key; a taper of 0.25 adds |t0.25.
    if (taper != 0.0f) {
        std::snprintf(buffer, sizeof buffer, "|t%g", taper);
        key += buffer;
    }
    // The point lists by a hash of their bytes (this runs for every renderer every frame):
    // shapes that differ in one point must not share a mesh.
    if (sections.empty() && profile.empty() && path.empty() && colors.empty()) return keptKey_ = key;
    ByteHash h;
    h.run(sections.data(), sections.size() * sizeof(Vector4));
    h.run(profile.data(), profile.size() * sizeof(Vector2));
    h.run(path.data(), path.size() * sizeof(Vector3));
    h.run(colors.data(), colors.size() * sizeof(Vector3));
    std::snprintf(buffer, sizeof buffer, "|%016llx", static_cast<unsigned long long>(h.value()));
    key += buffer;
    return keptKey_ = key;
}

MeshData MeshRenderer::buildMesh() const {
    // Fewer than 3 sides enclose nothing, so 0 becomes 3, and 1000 becomes 256.
    const int seg = std::clamp(segments, 3, 256);
    // Read from right to left: the shape is turned about its own origin first and moved
    // afterwards. The other order would swing center round as well.
    const Matrix4 place = glm::translate(Matrix4(1.0f), center) * MeshGen::orientAxis(std::clamp(direction, 0, 2));
    MeshData shape;
    if (mesh == "box") shape = MeshGen::box(size);
    else if (mesh == "sphere") shape = MeshGen::sphere(radius, seg);
    else if (mesh == "cylinder") shape = MeshGen::cylinder(radius, height, seg);
    else if (mesh == "capsule") shape = MeshGen::capsule(radius, height, seg);
    else if (mesh == "cone") shape = MeshGen::cone(radius, height, seg);
    else if (mesh == "torus") shape = MeshGen::torus(radius, tubeRadius, seg, std::max(seg / 2, 6));
    else if (mesh == "ramp") shape = MeshGen::ramp(size);
    else if (mesh == "plane") shape = MeshGen::plane(Vector2(size.x, size.z));
    else if (mesh == "rim") shape = MeshGen::rim(radius, height, std::max(spokes, 0), seg);
    else if (mesh == "lathe") shape = MeshGen::lathe(profile, seg);
    else if (mesh == "tyre") shape = MeshGen::tyre(radius, height, std::max(knobs, 0), seg);
    else if (mesh == "alloy") shape = MeshGen::alloyWheel(radius, height, std::max(spokes, 1), seg);
    else if (mesh == "surface") {
        // Laid where its points are: not centred or turned.
        MeshData placed;
        placed.append(MeshGen::surface(path, resolution, profile, colors), glm::translate(Matrix4(1.0f), center));
        return placed;
    }
    else if (mesh == "loft" || mesh == "tube") {
        // Built in the object's own axes (a loft runs along z, a tube where its points go).
        MeshData placed;
        placed.append(mesh == "loft" ? MeshGen::loft(sections, exponent, seg, taper) : MeshGen::tube(path, radius, seg),
                      glm::translate(Matrix4(1.0f), center));
        return placed;
    }
    else if (mesh == "terrain") {
        // resolution counts cells and n counts points, one more: 64 cells need 65 points. The
        // lower clamp keeps n - 1 at 1 or above for the divisions below.
        const int n = std::clamp(resolution, 1, 512) + 1;
        const Vector2 cell(size.x / static_cast<float>(n - 1), size.z / static_cast<float>(n - 1));
        const Vector2 origin(-size.x * 0.5f, -size.z * 0.5f);
        const float hill = size.y;
        const int s = seed;
        shape = MeshGen::heightField(n, n, cell, origin, [&](int x, int z) {
            // Noise is looked up by position in metres, not by grid index, so a finer resolution
            // samples the same hills more closely. One unit of noise spans about 83 m (1 / 0.012).
            const float px = origin.x + static_cast<float>(x) * cell.x, pz = origin.y + static_cast<float>(z) * cell.y;
            return hill * MeshGen::fractalNoise(px * 0.012f, pz * 0.012f, s, 5);
        });
        // The terrain keeps its generated colours; it is not re-oriented.
        MeshData placed;
        placed.append(shape, glm::translate(Matrix4(1.0f), center));
        return placed;
    } else return shape; // "collider" is drawn from the collider itself by the scene collector
    MeshData placed;
    placed.append(shape, place);
    return placed;
}

} // namespace platform
