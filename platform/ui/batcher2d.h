// Batcher2D: writes 2D shapes, pictures and text into a DrawList, merging runs of the
// same texture into one batch. Shapes are plain colour (a batch with no texture: the
// cheapest pixels for a software rasteriser), pictures and text sample theirs.
// Coordinates are screen pixels, upper-left origin, y down; every point passes through
// the current 2D transform (the immediate GUI's matrix). Shape edges get a one-pixel
// fade, so circles look round without multisampling: circles, rings and arcs are a few
// triangles each, the 2D shader fading their outline per pixel (see UiVertex); ellipses
// and outlines with corners are triangles with a faded fringe.
#pragma once

#include "platform/math/math_types.h"
#include "platform/ui/draw_list.h"

#include <glm/mat3x3.hpp>
#include <string_view>

namespace platform {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Batcher2D {
public:
    explicit Batcher2D(DrawList& list, Font* font = nullptr);

    DrawList& list() { return list_; }
    Font& font() { return *font_; }

    // 2D affine transform (column-major 3x3) applied to every point drawn from now on.
    void setTransform(const glm::mat3& m) { transform_ = m; }
    const glm::mat3& transform() const { return transform_; }

    void rect(float x, float y, float w, float h, const Vector4& color);
    void roundedRect(float x, float y, float w, float h, float radius, const Vector4& color);
    void ellipse(float cx, float cy, float rx, float ry, const Vector4& color);
    // A band between radius r - thickness and r; angles in degrees, clockwise on screen from
    // the +x axis. A whole turn closes the ring.
    void arc(float cx, float cy, float r, float thickness, float fromDegrees, float toDegrees, const Vector4& color);
    void ring(float cx, float cy, float r, float thickness, const Vector4& color) {
        arc(cx, cy, r, thickness, 0.0f, 360.0f, color);
    }
    void triangle(Vector2 a, Vector2 b, Vector2 c, const Vector4& color);
    void line(Vector2 a, Vector2 b, float thickness, const Vector4& color);
    // A convex outline (either winding) filled, with a faded outer fringe.
    void convex(const Vector2* points, int count, const Vector4& color);
    // A picture scaled into the rectangle; uv: (u0, v0, u1, v1), v down.
    void texture(const Texture2D& tex, float x, float y, float w, float h, const Vector4& tint = Vector4(1.0f),
                 const Vector4& uv = Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    // Text placed inside the rectangle by `anchor`, one line per '\n' (see TextLayout); with
    // `shrinkToFit` drawn smaller where it would not fit. Returns the pixel size drawn.
    int text(std::string_view text, int pixelSize, float x, float y, float w, float h, TextAnchor anchor,
             const Vector4& color, bool shrinkToFit = false);

    // Another list's geometry after what is drawn so far (as it is: not transformed).
    void append(const DrawList& part);

    static std::uint32_t pack(const Vector4& color);

private:
    void use(const Texture2D& tex);
    void usePlainColour();
    std::uint32_t vertex(Vector2 p, Vector2 uv, std::uint32_t rgba);
    // A circle or a band round one (degrees as for arc) as a few triangles round it whose
    // pixels the shader cuts round: `steep` 2 fades over the half pixel outside `radius` (a
    // disc), 1 over the pixel across it (a band's edge); the hole's edge (radius, 0: none)
    // fades over the pixel across it. An arc's ends are cut straight, not faded.
    void roundShape(float cx, float cy, float radius, float steep, float hole, float fromDegrees, float toDegrees,
                    const Vector4& color);
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    Vector2 apply(Vector2 p) const;

    DrawList& list_;
    Font* font_;
    glm::mat3 transform_{1.0f};
};

} // namespace platform
