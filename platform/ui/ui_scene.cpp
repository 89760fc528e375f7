/*
 * Keeps a scene's canvases once each in the order added, and filters and sorts them afresh on each
 * request, so a changed layer, order or enabled state needs no call here.
 */
#include "platform/ui/ui_scene.h"

#include "platform/ui/canvas.h"

#include <algorithm>

namespace platform {

void UiScene::add(Canvas& canvas) {
    for (const auto& c : canvases_) {
        if (c.get() == &canvas) return;
    }
    canvases_.emplace_back(&canvas);
}

void UiScene::remove(Canvas& canvas) {
    // Entries whose canvas is gone go too; until then canvases() skips them.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiScene::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_) {
        Canvas* p = c.get();
        if (p && p->isActiveAndEnabled() && !p->gameObject().isTemplate()) out.push_back(p);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

} // namespace platform
