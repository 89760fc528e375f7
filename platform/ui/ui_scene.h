// UiScene: the canvases of one scene, so that drawing and pointer routing walk only
// the UI trees and never the whole scene.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/scene.h"

#include <vector>

namespace platform {

class Canvas;

class UiScene : public SceneExtension {
public:
    explicit UiScene(Scene&) {}

    void add(Canvas& canvas);
    void remove(Canvas& canvas);
    // Live, enabled canvases in drawing order (layer, sortingOrder, then the order they came).
    std::vector<Canvas*> canvases() const;

private:
    std::vector<Ref<Canvas>> canvases_;
};

} // namespace platform
