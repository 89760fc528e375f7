#include "challenge/Ghost.h"

#include "challenge/TimeTrial.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

using namespace platform;

VELOCORE_REGISTER(Ghost)

void Ghost::reflect(TypeBuilder<Ghost>& t) {
    t.field("trial", &Ghost::trial);
    t.field("opacity", &Ghost::opacity, ValueRange{0.0, 1.0});
}

namespace {

// The object tree again with only its looks: the same names (skinned meshes find their
// bones by path) and rest poses, each mesh renderer copied and made see-through.
void copyLooks(Transform& from, GameObject& to, float opacity) {
    Scene& scene = *to.scene();
    to.transform().setLocalPosition(from.localPosition());
    to.transform().setLocalRotation(from.localRotation());
    to.transform().setLocalScale(from.localScale());
    for (Transform* child : from.children()) {
        GameObject& copy = scene.CreateObject(child->gameObject().name(), &to.transform());
        copyLooks(*child, copy, opacity);
    }
    // Renderers last, so a skinned mesh wakes with its bones already in place.
    for (const auto& c : from.gameObject().components()) {
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) {
            MeshRenderer& m = to.AddComponent<MeshRenderer>(*mesh);
            m.opacity = opacity;
            m.castShadows = false;
        } else if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(c.get())) {
            SkinnedMeshRenderer& s = to.AddComponent<SkinnedMeshRenderer>(*skin);
            s.opacity = opacity;
            s.castShadows = false;
        }
    }
}

} // namespace

Ghost& Ghost::build(GameObject& ghostRoot, Transform& bike, GhostTrack track, float opacity) {
    for (Transform* child : bike.children()) {
        GameObject& copy = ghostRoot.scene()->CreateObject(child->gameObject().name(), &ghostRoot.transform());
        copyLooks(*child, copy, opacity);
    }
    for (const auto& c : bike.gameObject().components()) {
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c.get())) {
            MeshRenderer& m = ghostRoot.AddComponent<MeshRenderer>(*mesh);
            m.opacity = opacity;
            m.castShadows = false;
        }
    }
    Ghost& ghost = ghostRoot.AddComponent<Ghost>();
    ghost.opacity = opacity;
    ghost.track_ = std::move(track);
    ghost.tree_ = GhostTrack::treeOf(ghostRoot.transform());
    ghost.track_.apply(0, 0.0f, ghost.tree_);
    return ghost;
}

void Ghost::LateUpdate() {
    if (!trial || tree_.size() != track_.paths().size()) return;
    const Engine* engine = Engine::current();
    const float fraction = engine ? engine->time().fixedStepFraction : 0.0f;
    // The ghost shows the best run at this run's clock, steps and the fraction of the next
    // one: where that run's bike was at the same time. Before the run it stands at the start,
    // after its track ends at the track's end.
    const long long steps = trial->runSteps();
    if (steps <= 0) {
        track_.show(0, 0.0f, tree_, shown_);
        return;
    }
    track_.show(static_cast<std::size_t>(steps), fraction, tree_, shown_);
}
