// SkinnedMeshRenderer; see skinned_mesh_renderer.h.
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/render/byte_hash.h"
#include "platform/render/mesh_generator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace platform {

// Turns a list of shape parts into one mesh that follows scene transforms. Awake resolves each
// part's bone paths to palette indices, stores every bone's inverse bind matrix and composes the
// mesh key. buildMesh then places the generated shapes in that stored bind pose, and palette gives
// the matrices that carry the mesh to the current pose. Both rely on Awake having run, since
// vertex bone indices are positions in the array it fills.
VELOCORE_REGISTER(SkinnedMeshRenderer)

void FieldCodec<SkinPart>::read(const Json& j, SkinPart& v, LoadContext& ctx) {
    // Keys absent from the object leave the part's fields as they were. A "doc" entry is accepted
    // and ignored, while any other unknown key is reported.
    if (!j.is_object()) ctx.fail("expected a skin part {\"bone\": path, \"shape\": ..., ...}");
    // Plain names, not a structured binding: clang 14 cannot capture a binding in the lambda below.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const Json& value = item.value();
        withPath(ctx, key, [&] {
            if (key == "bone") FieldCodec<std::string>::read(value, v.bone, ctx);
            else if (key == "bone2") FieldCodec<std::string>::read(value, v.bone2, ctx);
            else if (key == "shape") {
                FieldCodec<std::string>::read(value, v.shape, ctx);
                // buildMesh builds a capsule for any name it does not match, so without this check
                // a misspelt shape would simply show up as a capsule.
                if (!SkinnedMeshRenderer::knownShape(v.shape)) {
                    ctx.fail("expected \"capsule\", \"sphere\", \"box\", \"cylinder\", \"cone\", \"torus\", "
                             "\"lathe\", \"loft\" or \"tube\"");
                }
            } else if (key == "size") FieldCodec<Vector3>::read(value, v.size, ctx);
            else if (key == "radius") FieldCodec<float>::read(value, v.radius, ctx);
            else if (key == "height") FieldCodec<float>::read(value, v.height, ctx);
            else if (key == "tubeRadius") FieldCodec<float>::read(value, v.tubeRadius, ctx);
            else if (key == "direction") FieldCodec<int>::read(value, v.direction, ctx);
            else if (key == "segments") FieldCodec<int>::read(value, v.segments, ctx);
            else if (key == "exponent") FieldCodec<float>::read(value, v.exponent, ctx);
            else if (key == "sections") FieldCodec<std::vector<Vector4>>::read(value, v.sections, ctx);
            else if (key == "profile") FieldCodec<std::vector<Vector2>>::read(value, v.profile, ctx);
            else if (key == "path") FieldCodec<std::vector<Vector3>>::read(value, v.path, ctx);
            else if (key == "center") FieldCodec<Vector3>::read(value, v.center, ctx);
            else if (key == "rotation") FieldCodec<Quaternion>::read(value, v.rotation, ctx);
            else if (key == "scale") FieldCodec<Vector3>::read(value, v.scale, ctx);
            else if (key == "color") FieldCodec<Vector3>::read(value, v.color, ctx);
            else if (key != "doc") ctx.fail("expected no entry '" + key + "' in a skin part");
        });
    }
}

// A new shape needs an entry here, a branch in buildMesh and a mention in the failure text of
// read.
bool SkinnedMeshRenderer::knownShape(const std::string& shape) {
    static const char* shapes[] = {"capsule", "sphere", "box", "cylinder", "cone", "torus", "lathe", "loft", "tube"};
    return std::find(std::begin(shapes), std::end(shapes), shape) != std::end(shapes);
}

// The bone arrays and mesh key are not fields: Awake derives them from the parts and the pose.
void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("parts", &SkinnedMeshRenderer::parts);
    t.field("roughness", &SkinnedMeshRenderer::roughness);
    t.field("metallic", &SkinnedMeshRenderer::metallic);
    t.field("castShadows", &SkinnedMeshRenderer::castShadows);
    t.field("opacity", &SkinnedMeshRenderer::opacity, ValueRange{0.0, 1.0});
}

// Clears the arrays first, so a second run takes a fresh bind pose instead of adding to old
// indices. Parts edited afterwards do not change the key or the bones.
void SkinnedMeshRenderer::Awake() {
    bones_.clear();
    bindInverse_.clear();
    partBone_.clear();
    partBone2_.clear();
    // Measuring bones relative to the renderer keeps its place in the world out of the bind pose.
    const Matrix4 toRenderer = glm::inverse(transform().localToWorldMatrix());
    // Returns a palette index, or -1 for an empty or unfound path. buildMesh drops a part whose
    // first bone is -1, and leaves out the blend when only the second is.
    auto boneIndex = [&](const std::string& path) -> int {
        if (path.empty()) return -1;
        Transform* t = path == "." ? &transform() : transform().Find(path);
        if (!t) {
            Log::warning("SkinnedMeshRenderer on '" + gameObject().name() + "': no bone '" + path + "'");
            return -1;
        }
        // Parts on the same bone share a palette slot: bones A, B, A give indices 0, 1, 0 and two
        // matrices.
        for (size_t i = 0; i < bones_.size(); ++i) {
            if (bones_[i].get() == t) return static_cast<int>(i);
        }
        // Both arrays grow together, so one index names the same bone in each.
        bones_.emplace_back(t);
        bindInverse_.push_back(glm::inverse(toRenderer * t->localToWorldMatrix()));
        return static_cast<int>(bones_.size()) - 1;
    };
    std::string key = "skin";
    // One entry per part, even when it is -1, keeps these arrays in step with the parts.
    for (const SkinPart& p : parts) {
        partBone_.push_back(boneIndex(p.bone));
        partBone2_.push_back(boneIndex(p.bone2));
    }
    // Parts and bind pose decide the mesh: copies of one rig share it.
    char buffer[64];
    // Three components of each column are enough, as the last row of such a transform is constant.
    // Three decimals absorb small float noise: 0.12341 and 0.12339 both write 0.123.
    for (const Matrix4& m : bindInverse_) {
        for (int c = 0; c < 4; ++c) {
            std::snprintf(buffer, sizeof buffer, "|%.3f,%.3f,%.3f", m[c].x, m[c].y, m[c].z);
            key += buffer;
        }
    }
    // Everything else a part is made of goes in by a hash of its bytes: parts that differ
    // in one profile point or a turn must not share a mesh.
    ByteHash h;
    for (const SkinPart& p : parts) {
        std::snprintf(buffer, sizeof buffer, "|%s%.3f,%.3f,%.3f,%.3f", p.shape.c_str(), p.radius, p.height, p.size.x,
                      p.size.y);
        key += buffer + p.bone + p.bone2;
        std::snprintf(buffer, sizeof buffer, "%.3f,%.3f,%.3f,%.2f,%.2f,%.2f", p.center.x, p.center.y, p.center.z,
                      p.color.r, p.color.g, p.color.b);
        key += buffer;
        // Values are copied out because hashing the whole part would take in string and vector
        // pointers, which differ between equal parts.
        const float numbers[] = {p.size.z, p.tubeRadius, p.exponent, p.rotation.w, p.rotation.x, p.rotation.y,
                                 p.rotation.z, p.scale.x, p.scale.y, p.scale.z};
        const int whole[] = {p.direction, p.segments};
        h.run(numbers, sizeof numbers);
        h.run(whole, sizeof whole);
        h.run(p.sections.data(), p.sections.size() * sizeof(Vector4));
        h.run(p.profile.data(), p.profile.size() * sizeof(Vector2));
        h.run(p.path.data(), p.path.size() * sizeof(Vector3));
    }
    // Roughness, metallic and opacity stay out of the key, so renderers that differ only in those
    // can share a mesh.
    std::snprintf(buffer, sizeof buffer, "|%016llx", static_cast<unsigned long long>(h.value()));
    meshKey_ = key + buffer;
}

std::vector<Matrix4> SkinnedMeshRenderer::palette() const {
    // A destroyed bone keeps the identity, which leaves its vertices at their bind position
    // relative to the renderer.
    std::vector<Matrix4> out(bones_.size(), Matrix4(1.0f));
    const Matrix4 toRenderer = glm::inverse(transform().localToWorldMatrix());
    for (size_t i = 0; i < bones_.size(); ++i) {
        // Read right to left: renderer space at bind, bone space, world, renderer space now. With
        // a bone raised from y 1.0 to 1.5, a vertex bound at 1.2 becomes 0.2 in the bone and ends
        // at 1.7. In the bind pose the product is the identity.
        if (const Transform* t = bones_[i].get()) out[i] = toRenderer * t->localToWorldMatrix() * bindInverse_[i];
    }
    return out;
}

SkinnedMeshData SkinnedMeshRenderer::buildMesh() const {
    SkinnedMeshData out;
    // Parts added since Awake have no bone entry and are skipped; before Awake the mesh is empty.
    for (size_t pi = 0; pi < parts.size() && pi < partBone_.size(); ++pi) {
        const SkinPart& p = parts[pi];
        const int b1 = partBone_[pi];
        if (b1 < 0) continue;
        const int b2 = partBone2_[pi];
        MeshData shape;
        // The torus tube gets half these sides but at least 6: 16 gives 8, while 8 gives 6.
        const int seg = std::clamp(p.segments, 3, 64);
        if (p.shape == "box") shape = MeshGen::box(p.size);
        else if (p.shape == "sphere") shape = MeshGen::sphere(p.radius, seg);
        else if (p.shape == "cylinder") shape = MeshGen::cylinder(p.radius, p.height, seg);
        else if (p.shape == "cone") shape = MeshGen::cone(p.radius, p.height, seg);
        else if (p.shape == "torus") shape = MeshGen::torus(p.radius, p.tubeRadius, seg, std::max(seg / 2, 6));
        else if (p.shape == "lathe") shape = MeshGen::lathe(p.profile, seg);
        else if (p.shape == "loft") shape = MeshGen::loft(p.sections, p.exponent, seg);
        else if (p.shape == "tube") shape = MeshGen::tube(p.path, p.radius, seg);
        else shape = MeshGen::capsule(p.radius, p.height, seg);
        // Round shapes are built along +y and turned onto `direction`; boxes, lofts and tubes
        // keep their own axes. The blend into bone2 runs along the built shape's y.
        const bool ownAxes = p.shape == "box" || p.shape == "loft" || p.shape == "tube";
        // Applied right to left: turn onto the axis, scale, rotate, move. The scale therefore acts
        // on axes already turned by `direction`.
        const Matrix4 place = glm::translate(Matrix4(1.0f), p.center) * glm::mat4_cast(p.rotation) *
                              glm::scale(Matrix4(1.0f), p.scale) *
                              (ownAxes ? Matrix4(1.0f) : MeshGen::orientAxis(std::clamp(p.direction, 0, 2)));
        // Inverting the stored inverse recovers the bone's bind matrix, so the result does not
        // depend on where the bones have moved since.
        const Matrix4 toRenderer = glm::inverse(bindInverse_[static_cast<size_t>(b1)]) * place;
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
        const glm::mat3 normalToRenderer = glm::transpose(glm::inverse(glm::mat3(toRenderer)));
        // A mirrored part would turn its faces inside out: wind them the other way.
        const bool mirrored = glm::determinant(glm::mat3(place)) < 0.0f;
        Vector3 lo, hi;
        // Measured before placement, in the same space as the y used for the blend.
        shape.bounds(lo, hi);
        // Each shape counts its indices from zero, so they are shifted past the vertices already
        // added.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const MeshVertex& v : shape.vertices) {
            SkinnedVertex s;
            s.position = Vector3(toRenderer * Vector4(v.position, 1.0f));
            s.normal = glm::normalize(normalToRenderer * v.normal);
            s.uv = v.uv;
            s.color = Vector4(p.color, 1.0f) * v.color;
            // With no second bone the index becomes 0, a valid slot that carries zero weight.
            s.bones = Vector4(static_cast<float>(b1), static_cast<float>(std::max(b2, 0)), 0.0f, 0.0f);
            s.weights = Vector4(1.0f, 0.0f, 0.0f, 0.0f);
            // A shape with no extent in y would divide by zero here, so it stays wholly on the
            // first bone.
            if (b2 >= 0 && hi.y > lo.y) {
                // The far half of the part eases into the second bone.
                const float along = (v.position.y - lo.y) / (hi.y - lo.y);
                // The second weight is 0 up to the middle, 0.25 at three quarters and 0.5 at the
                // end, where both bones pull equally.
                const float w2 = std::clamp((along - 0.5f) * 2.0f, 0.0f, 1.0f) * 0.5f;
                s.weights = Vector4(1.0f - w2, w2, 0.0f, 0.0f);
            }
            out.vertices.push_back(s);
        }
        // Swapping the last two corners reverses a triangle: 0, 1, 2 becomes 0, 2, 1.
        for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
            out.indices.push_back(base + shape.indices[i]);
            out.indices.push_back(base + shape.indices[mirrored ? i + 2 : i + 1]);
            out.indices.push_back(base + shape.indices[mirrored ? i + 1 : i + 2]);
        }
    }
    return out;
}

} // namespace platform
