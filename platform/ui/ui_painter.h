// UiPainter: draws the shown canvases of one layer of a scene into the frame's 2D batch,
// canvas by canvas in sorting order, each tree depth first (children over their parents).
#pragma once

#include "platform/ui/canvas.h"

namespace platform {

class Batcher2D;
class Scene;

class UiPainter {
public:
    static void paint(Scene& scene, CanvasLayer layer, Batcher2D& batch, int screenWidth, int screenHeight);
};

} // namespace platform
