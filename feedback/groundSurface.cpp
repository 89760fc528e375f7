// Ground surfaces; see groundSurface.h.
#include "feedback/groundSurface.h"

#include "platform/physics/collider.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {
// The areas of one scene, so a wheel's look-up visits only them.
struct GroundAreas : SceneExtension {
    explicit GroundAreas(Scene&) {}
    std::vector<Ref<groundSurface>> areas;
};
} // namespace

void FieldCodec<GroundKind>::read(const Json& j, GroundKind& v, LoadContext& ctx) {
    // A value that is not a string becomes empty text and so ends in the same failure as an
    // unknown name.
    const std::string s = j.is_string() ? j.get<std::string>() : "";
    if (s == "asphalt") v = GroundKind::Asphalt;
    else if (s == "dirt") v = GroundKind::Dirt;
    else if (s == "grass") v = GroundKind::Grass;
    else ctx.fail("expected \"asphalt\", \"dirt\" or \"grass\"");
}

Json FieldCodec<GroundKind>::write(GroundKind v) {
    return v == GroundKind::Asphalt ? "asphalt" : v == GroundKind::Dirt ? "dirt" : "grass";
}

VELOCORE_REGISTER(groundSurface)
void groundSurface::reflect(TypeBuilder<groundSurface>& t) {
    t.field("surface", &groundSurface::surface);
    t.field("size", &groundSurface::size).unit("m");
}

void groundSurface::Awake() {
    // Both sides must be positive for an area. The size is tested once, here, so one set later
    // does not register the object.
    if (size.x > 0.0f && size.y > 0.0f) {
        if (Scene* scene = gameObject().scene()) scene->extension<GroundAreas>().areas.emplace_back(this);
    }
}

GroundKind groundSurface::at(const Collider* collider, const Vector3& point, GroundKind fallback) {
    if (!collider) return fallback;
    if (Scene* scene = collider->gameObject().scene()) {
        if (auto* list = scene->findExtension<GroundAreas>()) {
            const groundSurface* best = nullptr;
            bool gone = false;
            for (const Ref<groundSurface>& a : list->areas) {
                if (!a) {
                    gone = true;
                    continue;
                }
                if (!a->isActiveAndEnabled()) continue;
                // Undoing the object's rotation puts the point in its own axes, in metres; the
                // object's scale plays no part.
                const Vector3 local = glm::inverse(a->transform().rotation()) * (point - a->transform().position());
                // The size is centred, so a 6 by 100 area reaches 3 m to either side and 50 m each
                // way along z. Height is ignored.
                if (std::abs(local.x) > 0.5f * a->size.x || std::abs(local.z) > 0.5f * a->size.y) continue;
                // A 4 by 10 area (40) beats a 20 by 20 one (400); between equal areas the one
                // registered first stays.
                if (!best || a->size.x * a->size.y < best->size.x * best->size.y) best = a.get();
            }
            // Dead references are erased only after the loop, since erasing inside it would
            // invalidate the iteration.
            if (gone) std::erase_if(list->areas, [](const Ref<groundSurface>& a) { return !a; });
            if (best) return best->surface;
        }
    }
    // Reached only when no area holds the point. The walk goes from the collider's object upwards,
    // so the nearest unsized surface wins; sized ones are passed over because they count only as
    // areas.
    for (const Transform* t = &collider->transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            const auto* g = dynamic_cast<const groundSurface*>(c.get());
            if (g && (g->size.x <= 0.0f || g->size.y <= 0.0f)) return g->surface;
        }
    }
    return fallback;
}
