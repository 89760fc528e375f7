/*
 * Draws named control symbols from the batcher's simple shapes and text. Names are matched against
 * a fixed table for validation, while drawing picks its branch by comparing the name again.
 * Dimensions derive from the box's shorter side, so icons scale with their control.
 */
#include "platform/ui/icon_painter.h"

#include "platform/ui/batcher2d.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Keep this in step with the branches of draw: a name only here would pass validation and draw
// nothing, and one only there would be rejected on loading.
constexpr const char* kNames[] = {"brake", "restart", "fullRestart", "stability", "reverse", "pause", "grip"};
constexpr float kPi = 3.14159265358979f;

// An arrow head at `tip` pointing along `dir` (unit), `size` long.
void arrowHead(Batcher2D& b, Vector2 tip, Vector2 dir, float size, const Vector4& c) {
    // `side` is `dir` turned by a quarter, so the head's base is 1.2 times its length: a size of
    // 10 gives a base 12 wide.
    const Vector2 side(-dir.y, dir.x);
    b.triangle(tip, tip - dir * size + side * (size * 0.6f), tip - dir * size - side * (size * 0.6f), c);
}

// A circular arrow: a band from `from` to `to` degrees (clockwise on screen) ending in a head.
void circularArrow(Batcher2D& b, Vector2 c, float r, float thick, float from, float to, const Vector4& col) {
    // The radius passed is half a thickness more than r, while the head below is placed at r
    // itself.
    b.arc(c.x, c.y, r + thick * 0.5f, thick, from, to, col);
    const float a = to * kPi / 180.0f;
    const Vector2 at = c + Vector2(std::cos(a), std::sin(a)) * r;
    const Vector2 tangent(-std::sin(a), std::cos(a)); // clockwise on screen
    // The tip lies 1.6 thicknesses past the band's end and the head is 2.6 long, so its base
    // reaches back one thickness over the band and leaves no gap.
    arrowHead(b, at + tangent * (thick * 1.6f), tangent, thick * 2.6f, col);
}

} // namespace

bool IconPainter::known(std::string_view name) {
    // The comparison is exact, including upper and lower case.
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::string IconPainter::namesText() {
    std::string out;
    for (const char* n : kNames) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// A box of 80 by 60 gives s = 60 and a stroke of 5.4 pixels; the stroke never goes below 1.5, so
// tiny icons stay visible. Later shapes cover earlier ones.
void IconPainter::draw(Batcher2D& b, std::string_view name, float x, float y, float w, float h, const Vector4& col) {
    const float s = std::min(w, h);
    const Vector2 c(x + w * 0.5f, y + h * 0.5f);
    const float t = std::max(s * 0.09f, 1.5f); // stroke
    if (name == "brake") {
        b.ring(c.x, c.y, s * 0.34f, t * 1.3f, col);
        b.ellipse(c.x, c.y, s * 0.1f, s * 0.1f, col);
        // Six dots, 60 degrees apart from 30 to 330, between the hub and the rim.
        for (int i = 0; i < 6; ++i) {
            const float a = (30.0f + 60.0f * static_cast<float>(i)) * kPi / 180.0f;
            const Vector2 d(std::cos(a), std::sin(a));
            b.ellipse(c.x + d.x * s * 0.2f, c.y + d.y * s * 0.2f, s * 0.035f, s * 0.035f, col);
        }
        // The calliper sits over the disc's rim at the upper left.
        b.roundedRect(c.x - s * 0.46f, c.y - s * 0.42f, s * 0.3f, s * 0.2f, s * 0.05f, col);
    } else if (name == "restart") {
        // The band covers 290 degrees; the 70 left open make room for the arrow head.
        circularArrow(b, c, s * 0.3f, t, -60.0f, 230.0f, col);
    } else if (name == "fullRestart") {
        circularArrow(b, c, s * 0.36f, t * 0.9f, -60.0f, 230.0f, col);
        const float pole = s * 0.34f;
        b.line({c.x - s * 0.08f, c.y - pole * 0.5f}, {c.x - s * 0.08f, c.y + pole * 0.5f}, t * 0.7f, col);
        // The pole's top, from which the flag extends to the right.
        const float fx = c.x - s * 0.08f, fy = c.y - pole * 0.5f;
        // Chequered flag: two rows of alternating squares.
        const float q = s * 0.06f;
        for (int row = 0; row < 2; ++row) {
            for (int k = 0; k < 4; ++k) {
                // Row 0 fills squares 0 and 2, row 1 fills 1 and 3.
                if ((row + k) % 2 == 0) b.rect(fx + q * static_cast<float>(k), fy + q * static_cast<float>(row), q, q, col);
            }
        }
        // Strips along the top and bottom edges hold the loose squares together as one flag.
        b.rect(fx, fy, q * 4.0f, t * 0.35f, col);
        b.rect(fx, fy + q * 2.0f - t * 0.35f, q * 4.0f, t * 0.35f, col);
    } else if (name == "stability") {
        const Vector2 pts[] = {{c.x - s * 0.32f, c.y - s * 0.36f}, {c.x + s * 0.32f, c.y - s * 0.36f},
                               {c.x + s * 0.32f, c.y + s * 0.02f}, {c.x, c.y + s * 0.42f},
                               {c.x - s * 0.32f, c.y + s * 0.02f}};
        // The five corners run clockwise on screen from the upper left; the outline must stay
        // convex if they are moved. The letters take their alpha from `col`, so they fade along
        // with the shield.
        b.convex(pts, 5, col);
        // The letters are cut out in the dark of the control's face.
        b.text("ESP", std::max(static_cast<int>(s * 0.26f), 6), c.x - s * 0.32f, c.y - s * 0.3f, s * 0.64f,
               s * 0.4f, TextAnchor::MiddleCenter, Vector4(0.12f, 0.14f, 0.18f, col.a));
    } else if (name == "reverse") {
        const float len = s * 0.62f;
        const Vector2 from(c.x + len * 0.5f, c.y + s * 0.12f), tip(c.x - len * 0.5f, c.y + s * 0.12f);
        // The shaft stops two strokes short of the tip, and the head is three long, so they
        // overlap by one.
        b.line(from, tip + Vector2(t * 2.0f, 0.0f), t * 1.2f, col);
        arrowHead(b, tip, {-1.0f, 0.0f}, t * 3.0f, col);
        // The letter is centred in the upper part of the box, above the arrow.
        b.text("R", std::max(static_cast<int>(s * 0.38f), 6), x, y + h * 0.04f, w, h * 0.45f, TextAnchor::MiddleCenter,
               col);
    } else if (name == "pause") {
        b.roundedRect(c.x - s * 0.25f, c.y - s * 0.3f, s * 0.17f, s * 0.6f, s * 0.04f, col);
        b.roundedRect(c.x + s * 0.08f, c.y - s * 0.3f, s * 0.17f, s * 0.6f, s * 0.04f, col);
    } else if (name == "grip") {
        b.ring(c.x, c.y, s * 0.32f, t * 0.6f, col);
        b.ring(c.x, c.y, s * 0.18f, t * 0.6f, col);
    }
}

} // namespace platform
