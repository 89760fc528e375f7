// A skid mark's fade and removal; see skidMarksDestroy.h.
#include "feedback/skidMarksDestroy.h"

#include "platform/render/decal_renderer.h"

#include <algorithm>

using namespace platform;

VELOCORE_REGISTER(skidMarksDestroy)
void skidMarksDestroy::reflect(TypeBuilder<skidMarksDestroy>& t) {
    t.field("destoryThisTime", &skidMarksDestroy::destoryThisTime).unit("s");
    t.field("alphaFade", &skidMarksDestroy::alphaFade).unit("1/step");
}

void skidMarksDestroy::Start() {
    skidMatGO = transform().Find("skidPrefabMesh");
    const auto lifetime = static_cast<float>(destoryThisTime);
    gameObject().scene()->Destroy(gameObject(), lifetime);
    // A mark without its mesh child is still removed; it just has nothing to fade.
    Transform* mesh = skidMatGO.get();
    if (DecalRenderer* decal = mesh ? mesh->gameObject().GetComponent<DecalRenderer>() : nullptr) {
        const float fadeSeconds =
            alphaFade > 0.0f ? std::min(lifetime, Time::fixedDeltaTime() / alphaFade) : 0.0f;
        const float now = Time::time();
        decal->fadeOut(now + lifetime - fadeSeconds, now + lifetime);
    }
}
