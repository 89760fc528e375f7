/*
 * Turns 2D shapes, images and text into vertices, indices and batches of a DrawList, in paint
 * order. Each drawing call first opens or continues a batch for its texture (null for plain
 * colour), then adds vertices passed through the current transform, then triangles that are
 * counted into the last batch. Circles and arcs carry distance data in their vertices for a smooth
 * edge, while other filled outlines get a thin rim of triangles fading to clear. A finished list
 * can be appended to another, with its indices shifted to fit.
 */
#include "platform/ui/batcher2d.h"

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFringe = 1.0f; // pixels of edge fade
// Pixels of radius up to which a whole circle is drawn as its square: for a software
// rasteriser each triangle costs about as much as the pixels the octagon would save.
constexpr float kSmallCircle = 40.0f;

// Radius 40 gives 24 segments for a full turn and so 6 for a 90 degree corner. The floor of 2
// keeps a short sweep from collapsing into one straight edge.
int segmentsFor(float radius, float degrees) {
    // About one segment per 3 pixels of radius: round to the eye with the edge fade, and
    // few enough thin triangles for a software rasteriser.
    const int full = std::clamp(static_cast<int>(radius * 0.35f) + 10, 12, 64);
    return std::max(2, static_cast<int>(std::ceil(full * std::abs(degrees) / 360.0f)));
}

} // namespace

// A null font selects the shared one. A font passed in is kept by pointer, so it must outlive the
// batcher.
Batcher2D::Batcher2D(DrawList& list, Font* font) : list_(list), font_(font ? font : &Font::shared()) {}

// Red goes in the lowest byte and alpha in the highest, which convex() relies on when it masks
// alpha away. Channels are clamped, then rounded: (1, 0, 0, 0.5) becomes 0x800000FF.
std::uint32_t Batcher2D::pack(const Vector4& c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The third component is 1 so that the transform's translation applies as well as its turn and
// scale.
Vector2 Batcher2D::apply(Vector2 p) const {
    const glm::vec3 q = transform_ * glm::vec3(p, 1.0f);
    return {q.x, q.y};
}

// Must come before the triangles it is meant for. Only the last batch can be continued; going back
// to an earlier one would change what is painted over what, so A, B, A makes three batches while
// `textures` still lists A once.
void Batcher2D::use(const Texture2D& tex) {
    TexturePixels* p = tex.pixels();
    if (!list_.batches.empty() && list_.batches.back().texture == p) return;
    if (std::find(list_.textures.begin(), list_.textures.end(), tex) == list_.textures.end()) {
        list_.textures.push_back(tex);
    }
    // The batch starts at the current end of the indices with a count of 0; tri() and append()
    // raise the count.
    list_.batches.push_back({p, static_cast<std::uint32_t>(list_.indices.size()), 0});
}

void Batcher2D::usePlainColour() {
    if (!list_.batches.empty() && list_.batches.back().texture == nullptr) return;
    list_.batches.push_back({nullptr, static_cast<std::uint32_t>(list_.indices.size()), 0});
}

// Draws discs, rings and arcs as a rough hull whose vertices carry their offset from the centre
// and the fade limits. `radius`, `hole` and the angles (degrees) are in untransformed units;
// `steep` divides the outer fade's width, so 2 makes it half a pixel. Callers have already refused
// empty sizes.
void Batcher2D::roundShape(float cx, float cy, float radius, float steep, float hole, float from, float to,
                           const Vector4& color) {
    usePlainColour();
    const std::uint32_t c = pack(color);
    // On the screen: the transform's mean scale (the GUI turns and moves, it does not stretch).
    const float scale = std::sqrt(std::abs(glm::determinant(glm::mat2(transform_))));
    // Where the fades end (pixels from the centre): outside, and toward the hole.
    const float outer = radius * scale + 0.5f * kFringe;
    // A hole smaller than half a pixel gives a value of 0 or less and is treated as no hole at
    // all.
    const float inner = hole * scale - 0.5f * kFringe;
    // The slopes make each fade exact at both its ends (d - e = (d2 - e2) / (d + e)).
    const float width = kFringe / steep;
    // With d the distance from the centre, (outerSq - d * d) * outerSlope runs from 0 at the outer
    // end to 1 one fade width inside, without a square root. For radius 10 and steep 1, outer is
    // 10.5 and the slope 1 / 20: d = 9.5 gives (110.25 - 90.25) / 20 = 1.
    const float outerSq = outer * outer, outerSlope = 1.0f / std::max(width * (2.0f * outer - width), 1e-6f);
    const bool holed = inner > 0.0f;
    // Without a hole the hugely negative limit keeps the hole's term far above 1 everywhere, so it
    // takes nothing from the disc.
    const float innerSq = holed ? inner * inner : -1e30f;
    const float innerSlope = holed ? 1.0f / (kFringe * (2.0f * inner + kFringe)) : 1.0f;
    const Vector2 centre = apply({cx, cy});
    // `reach` is in untransformed units because apply() scales it, but the stored offsets are
    // measured after the transform, in the same screen pixels as the fade limits.
    auto corner = [&](float degrees, float reach) {
        const float a = degrees * kPi / 180.0f;
        const Vector2 q = apply({cx + std::cos(a) * reach, cy + std::sin(a) * reach});
        list_.vertices.push_back(
            {q.x, q.y, 0.0f, 0.0f, c, q.x - centre.x, q.y - centre.y, outerSq, outerSlope, innerSq, innerSlope});
        return static_cast<std::uint32_t>(list_.vertices.size() - 1);
    };
    // The pixels the shader may colour lie inside the end of the outer fade and outside the
    // end of the hole's: a small whole circle's square; otherwise a band of steps round the
    // outer end and inside the hole's, whose end edges are an arc's ends. Steps of at most 45
    // degrees for a disc (an octagon); a band's of at most 22.5, since at 45 a thin ring's
    // hull would be several times the ring (16 more triangles cost less than those pixels).
    const float unscale = 1.0f / std::max(scale, 1e-6f);
    const bool whole = std::abs(to - from) >= 360.0f;
    if (whole && outer < kSmallCircle) {
        // A square that holds a circle of radius `outer` has its corners sqrt(2) times as far out,
        // on the diagonals.
        const float corners = outer * std::sqrt(2.0f) * unscale;
        const std::uint32_t a = corner(225.0f, corners), b = corner(315.0f, corners);
        const std::uint32_t d = corner(45.0f, corners), e = corner(135.0f, corners);
        tri(a, b, d);
        tri(a, d, e);
        return;
    }
    const float maxStep = inner > 0.0f ? 22.5f : 45.0f;
    if (whole) {
        from = 0.5f * maxStep; // sides, not corners, on the axes
        to = from + 360.0f;
    }
    // The small subtraction stops rounding noise from adding a step: a 90 degree arc in 22.5
    // degree steps stays at 4. A 100 degree arc takes 5 steps of 20.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(to - from) / maxStep - 1e-4f)));
    const float step = (to - from) / static_cast<float>(steps);
    // A chord runs nearest the centre at its middle, so the corners are pushed out until that
    // middle touches `outer`; 45 degree steps need a factor of about 1.08. Without it the sides
    // would cut into the edge fade.
    const float hullOut = outer / std::cos(std::abs(step) * 0.5f * kPi / 180.0f) * unscale;
    const float hullIn = std::max(inner, 0.0f) * unscale;
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    // A full turn closes by wrapping back to its first pair of corners; an open arc needs one more
    // pair for its far end.
    const int count = whole ? steps : steps + 1;
    for (int i = 0; i < count; ++i) {
        const float a = from + step * static_cast<float>(i);
        corner(a, hullOut);
        corner(a, hullIn);
    }
    for (int i = 0; i < steps; ++i) {
        const std::uint32_t o0 = base + 2 * i, o1 = base + 2 * ((i + 1) % count);
        tri(o0, o1, o1 + 1);
        // With no hole the inner corners all lie on the centre, so this second triangle would have
        // no area.
        if (hullIn > 0.0f) tri(o0, o1 + 1, o0 + 1);
    }
}

// Returns the new vertex's index for use in tri(); it opens no batch itself.
std::uint32_t Batcher2D::vertex(Vector2 p, Vector2 uv, std::uint32_t rgba) {
    const Vector2 q = apply(p);
    list_.vertices.push_back({q.x, q.y, uv.x, uv.y, rgba});
    return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

// A batch must already be open, since back() on an empty list is undefined; hence every shape
// calls use() or usePlainColour() first.
void Batcher2D::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    list_.indices.insert(list_.indices.end(), {a, b, c});
    list_.batches.back().indexCount += 3;
}

// Takes the outline in order, in either direction, and needs it convex because the inside is
// filled as a fan from the first point. Each point yields two vertices, solid at an even offset
// from `base` and clear at the odd one after it. Fewer than three points draw nothing.
void Batcher2D::convex(const Vector2* pts, int n, const Vector4& color) {
    if (n < 3 || color.a <= 0.0f) return;
    usePlainColour();
    const std::uint32_t solid = pack(color);
    // Same red, green and blue with alpha 0, so only the opacity changes across the rim.
    const std::uint32_t clear = solid & 0x00FFFFFFu;
    // Which way the outline turns decides which side is outside.
    float area = 0.0f;
    for (int i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    // With y downward, a positive sum means clockwise on the screen, where (e.y, -e.x) already
    // points outward; for the other direction `side` flips it.
    const float side = area >= 0.0f ? 1.0f : -1.0f;
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    for (int i = 0; i < n; ++i) {
        const Vector2 prev = pts[(i + n - 1) % n], here = pts[i], next = pts[(i + 1) % n];
        Vector2 e0 = here - prev, e1 = next - here;
        // Repeated points make an edge of length 0; its normal is set to zero instead of dividing
        // by that length.
        Vector2 n0 = glm::length(e0) > 0 ? Vector2(e0.y, -e0.x) / glm::length(e0) : Vector2(0.0f);
        Vector2 n1 = glm::length(e1) > 0 ? Vector2(e1.y, -e1.x) / glm::length(e1) : Vector2(0.0f);
        Vector2 normal = n0 + n1;
        const float len = glm::length(normal);
        normal = len > 1e-6f ? normal / len : n1;
        // Keep the fringe one pixel wide at sharp corners without spikes.
        const float cosHalf = std::max(glm::dot(normal, n1), 0.35f);
        vertex(here, Vector2(0.0f), solid);
        vertex(here + normal * (side * kFringe * 0.5f / cosHalf), Vector2(0.0f), clear);
    }
    // The fan uses only the solid vertices: four points give (0, 2, 4) and (0, 4, 6), counted from
    // `base`.
    for (int i = 1; i + 1 < n; ++i) tri(base, base + 2 * i, base + 2 * (i + 1));
    // Two triangles per edge join the solid outline to the clear one, the last edge wrapping to
    // the first point.
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % n);
        tri(a, a + 1, b + 1);
        tri(a, b + 1, b);
    }
}

// Has no fading rim, unlike convex(), so its edges stay where they are given and rectangles laid
// side by side do not overlap.
void Batcher2D::rect(float x, float y, float w, float h, const Vector4& color) {
    if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
    usePlainColour();
    const std::uint32_t c = pack(color);
    const std::uint32_t a = vertex({x, y}, Vector2(0.0f), c), b = vertex({x + w, y}, Vector2(0.0f), c);
    const std::uint32_t d = vertex({x + w, y + h}, Vector2(0.0f), c), e = vertex({x, y + h}, Vector2(0.0f), c);
    tri(a, b, d);
    tri(a, d, e);
}

void Batcher2D::roundedRect(float x, float y, float w, float h, float radius, const Vector4& color) {
    if (w <= 0.0f || h <= 0.0f) return;
    // At most half the shorter side, so opposite corners never overlap; a larger radius gives a
    // pill shape.
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    if (radius < 0.5f) {
        rect(x, y, w, h, color);
        return;
    }
    const int seg = segmentsFor(radius, 90.0f);
    std::vector<Vector2> pts;
    pts.reserve(static_cast<std::size_t>(4 * (seg + 1)));
    const Vector2 centres[4] = {{x + w - radius, y + radius}, {x + w - radius, y + h - radius},
                                {x + radius, y + h - radius}, {x + radius, y + radius}};
    // The corners go clockwise from the upper right, starting at -90 degrees, which is straight up
    // as y grows downward. The straight sides need no points of their own: they are the edges
    // between one arc's end and the next one's start.
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -90.0f + 90.0f * static_cast<float>(corner);
        for (int i = 0; i <= seg; ++i) {
            const float a = (start + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * kPi / 180.0f;
            pts.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    convex(pts.data(), static_cast<int>(pts.size()), color);
}

void Batcher2D::ellipse(float cx, float cy, float rx, float ry, const Vector4& color) {
    if (rx <= 0.0f || ry <= 0.0f) return;
    // Equal radii take the cheaper distance-based path; a true ellipse has no single radius for it
    // and becomes a polygon.
    if (rx == ry) {
        if (color.a > 0.0f) roundShape(cx, cy, rx, 2.0f, 0.0f, 0.0f, 360.0f, color);
        return;
    }
    const int seg = segmentsFor(std::max(rx, ry), 360.0f);
    std::vector<Vector2> pts(static_cast<std::size_t>(seg));
    for (int i = 0; i < seg; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(seg);
        pts[i] = {cx + std::cos(a) * rx, cy + std::sin(a) * ry};
    }
    convex(pts.data(), seg, color);
}

// `r` is the outer edge and the thickness goes inward, so r = 20 with thickness 3 leaves a hole of
// 17, and a thickness of r or more fills the sector to the centre. The sweep may run either way;
// 360 degrees or more closes the ring.
void Batcher2D::arc(float cx, float cy, float r, float thickness, float from, float to, const Vector4& color) {
    if (r <= 0.0f || thickness <= 0.0f || color.a <= 0.0f || from == to) return;
    roundShape(cx, cy, r, 1.0f, std::max(r - thickness, 0.0f), from, to, color);
}

// The vertices are copied as they stand, so the current transform does not move them. `part` must
// be a different list from the one being written, as its ranges are read while this one grows.
void Batcher2D::append(const DrawList& part) {
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    list_.vertices.insert(list_.vertices.end(), part.vertices.begin(), part.vertices.end());
    for (const DrawBatch& batch : part.batches) {
        if (batch.texture) {
            // The batch holds only the pixel pointer, while use() needs the texture itself, so
            // every textured batch must have its texture in `part.textures`, as use() ensures for
            // lists built here.
            const auto tex = std::find_if(part.textures.begin(), part.textures.end(),
                                          [&](const Texture2D& t) { return t.pixels() == batch.texture; });
            use(*tex);
        } else {
            usePlainColour();
        }
        const auto from = part.indices.begin() + batch.firstIndex;
        // Indices in `part` count from its own first vertex: with 100 vertices already here, its
        // index 3 becomes 103.
        for (auto i = from; i != from + batch.indexCount; ++i) list_.indices.push_back(base + *i);
        list_.batches.back().indexCount += batch.indexCount;
    }
}

void Batcher2D::triangle(Vector2 a, Vector2 b, Vector2 c, const Vector4& color) {
    const Vector2 pts[3] = {a, b, c};
    convex(pts, 3, color);
}

void Batcher2D::line(Vector2 a, Vector2 b, float thickness, const Vector4& color) {
    const Vector2 d = b - a;
    const float len = glm::length(d);
    if (len <= 0.0f) return;
    // Half the thickness goes to each side, and the ends stop square at the points: (0, 0) to (10,
    // 0) with thickness 4 covers y from -2 to 2. A line of no length was refused above, as it has
    // no direction to divide out.
    const Vector2 n = Vector2(-d.y, d.x) / len * (thickness * 0.5f);
    const Vector2 pts[4] = {a + n, b + n, b - n, a - n};
    convex(pts, 4, color);
}

// `uv` holds the left, top, right and bottom texture edges in x, y, z and w, so a part of the
// image can be drawn.
void Batcher2D::texture(const Texture2D& tex, float x, float y, float w, float h, const Vector4& tint,
                        const Vector4& uv) {
    if (!tex || w == 0.0f || h == 0.0f) return;
    use(tex);
    const std::uint32_t c = pack(tint);
    const std::uint32_t a = vertex({x, y}, {uv.x, uv.y}, c), b = vertex({x + w, y}, {uv.z, uv.y}, c);
    const std::uint32_t d = vertex({x + w, y + h}, {uv.z, uv.w}, c), e = vertex({x, y + h}, {uv.x, uv.w}, c);
    tri(a, b, d);
    tri(a, d, e);
}

// Returns the pixel size actually used, which may be below `px` when shrinking is allowed; when
// nothing is drawn it returns `px` unchanged.
int Batcher2D::text(std::string_view s, int px, float x, float y, float w, float h, TextAnchor anchor,
                    const Vector4& color, bool shrinkToFit) {
    if (s.empty() || color.a <= 0.0f || !font_->valid()) return px;
    const TextLayout::Block block = TextLayout::place(*font_, s, px, {x, y, w, h}, anchor, shrinkToFit);
    // All lines take their glyphs from one atlas, so the whole block goes into a single batch.
    use(font_->atlas());
    const std::uint32_t c = pack(color);
    for (const TextLayout::Line& line : block.lines) {
        font_->layout(line.text, block.pixelSize, line.left, line.baseline, [&](const GlyphQuad& q) {
            const std::uint32_t a = vertex({q.x0, q.y0}, {q.u0, q.v0}, c), b = vertex({q.x1, q.y0}, {q.u1, q.v0}, c);
            const std::uint32_t d = vertex({q.x1, q.y1}, {q.u1, q.v1}, c), e = vertex({q.x0, q.y1}, {q.u0, q.v1}, c);
            tri(a, b, d);
            tri(a, d, e);
        });
    }
    return block.pixelSize;
}

} // namespace platform
