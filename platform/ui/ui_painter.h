// UiPainter: draws the shown canvases of one layer of a scene into the frame's 2D batch,
// canvas by canvas in sorting order, each tree depth first (children over their parents).
// It keeps each canvas's geometry between frames and paints a canvas afresh only when
// something it draws from has changed: a node shown or hidden, a rectangle moved or
// resized (the screen too), a colour, shape, icon or picture, a button pressed or let go,
// a text, the font atlas grown. What it draws from is written, node by node, into a key
// compared byte for byte with the last frame's, so nothing has to tell it of a change.
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class Batcher2D;
class Scene;

class UiPainter {
public:
    // `batch` must draw untransformed (the kept geometry is in screen pixels).
    void paint(Scene& scene, CanvasLayer layer, Batcher2D& batch, int screenWidth, int screenHeight);
    // Canvases of the layer the last paint call for it painted afresh, and those it took as kept.
    int repainted(CanvasLayer layer) const { return counts_[static_cast<int>(layer)].repainted; }
    int reused(CanvasLayer layer) const { return counts_[static_cast<int>(layer)].reused; }

private:
    struct Kept {
        std::vector<unsigned char> key;
        DrawList geometry;
        CanvasLayer layer = CanvasLayer::Hud;
        std::uint64_t pass = 0;
        bool painted = false;
    };
    std::unordered_map<const Canvas*, Kept> kept_;
    std::vector<unsigned char> key_;
    std::uint64_t pass_ = 0;
    struct Counts {
        int repainted = 0, reused = 0;
    };
    Counts counts_[2];
};

} // namespace platform
