/*
 * Paints dial faces and needles pixel by pixel on the CPU and returns them as textures. Shapes are
 * signed distances in pixels, negative inside, which coverage turns into soft-edged alpha and
 * Canvas32 composites in call order, so later shapes cover earlier ones. Dial text is copied from
 * the shared font's atlas after the shapes are painted. Colours stay in floating point until
 * toTexture rounds them to bytes.
 */
#include "platform/ui/gauge_painter.h"

#include "platform/math/math_types.h"
#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// A float image, row by row from the top, that starts fully transparent. Drawing goes through
// blend, which drops pixels outside the image, so shapes and glyphs may overhang its edges.
struct Canvas32 {
    int w, h;
    std::vector<Vector4> px; // straight colour and alpha
    Canvas32(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, Vector4(0.0f)) {}
    // "Over" compositing of a colour with coverage a.
    void blend(int x, int y, Vector3 c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
        Vector4& d = px[static_cast<std::size_t>(y) * w + x];
        const float outA = a + d.a * (1.0f - a);
        if (outA <= 0.0f) return;
        // Dividing by the resulting alpha keeps the colour unmultiplied: over an empty pixel c
        // comes through undimmed with alpha a, and half-covered white over opaque black gives
        // opaque mid grey.
        const Vector3 rgb = (c * a + Vector3(d) * d.a * (1.0f - a)) / outA;
        d = Vector4(rgb, outA);
    }
    Texture2D toTexture(std::string name) const {
        Texture2D t = Texture2D::create(std::move(name), w, h);
        auto& out = t.pixels()->bytes;
        for (std::size_t i = 0; i < px.size(); ++i) {
            for (int k = 0; k < 4; ++k) {
                out[i * 4 + k] = static_cast<std::uint8_t>(std::lround(std::clamp(px[i][k], 0.0f, 1.0f) * 255.0f));
            }
        }
        return t;
    }
};

// Fades over one pixel centred on the edge: a distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives
// 0.
float coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

// Distance from p to the segment ab.
float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    // The clamp makes points beyond an end measure to that end, which rounds the tick caps; the
    // small minimum avoids dividing by zero when a and b coincide.
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Values within a thousandth of a whole number lose their decimals: 20 prints as "20" and 2.5 as
// "2.5".
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, std::abs(v - std::round(v)) < 1e-3f ? "%.0f" : "%.1f", v);
    return buf;
}

// Copies the glyphs of a line of text, centred on (cx, cy), out of the font atlas.
void stamp(Canvas32& c, const std::string& text, int px, float cx, float cy, Vector3 colour) {
    Font& font = Font::shared();
    if (!font.valid()) return;
    const float width = font.measure(text, px);
    const float baseline = std::round(cy + (font.ascent(px) - font.descent(px)) * 0.5f);
    // Held by reference because layout may bake this size first, replacing the atlas bytes before
    // the first glyph arrives.
    const TexturePixels& atlas = *font.atlas().pixels();
    font.layout(text, px, std::round(cx - width * 0.5f), baseline, [&](const GlyphQuad& q) {
        const int x0 = static_cast<int>(std::floor(q.x0)), y0 = static_cast<int>(std::floor(q.y0));
        const int gw = static_cast<int>(std::lround((q.u1 - q.u0) * atlas.width));
        // Texture coordinates span the atlas's full possible height, not its present rows, so they
        // are scaled by rowsSpanned().
        const int gh = static_cast<int>(std::lround((q.v1 - q.v0) * atlas.rowsSpanned()));
        const int u0 = static_cast<int>(std::lround(q.u0 * atlas.width)), v0 = static_cast<int>(std::lround(q.v0 * atlas.rowsSpanned()));
        for (int y = 0; y < gh; ++y) {
            for (int x = 0; x < gw; ++x) {
                const std::uint32_t a = atlas.rgbaAt(u0 + x, v0 + y) >> 24;
                c.blend(x0 + x, y0 + y, colour, static_cast<float>(a) / 255.0f);
            }
        }
    });
}

} // namespace

Texture2D GaugePainter::dial(std::string name, int size, float maxValue, float labelStep, float minorStep, float redFrom,
                             const std::string& units, float startDegrees, float endDegrees) {
    Canvas32 c(size, size);
    const float s = static_cast<float>(size);
    const Vector2 centre(s * 0.5f);
    const float R = s * 0.5f - 1.0f;
    const float bezel = s * 0.035f;
    // Linear from value to angle, so maxValue must not be zero. With y down, angles grow
    // clockwise: a dial from 135 to 405 degrees puts half its range at 270, straight up.
    auto angleOf = [&](float v) { return (startDegrees + (endDegrees - startDegrees) * v / maxValue) * kPi / 180.0f; };

    struct Tick { Vector2 a, b; float half; Vector3 colour; };
    std::vector<Tick> ticks;
    // The small addition stops a quotient rounded just below a whole number from losing the last
    // tick. A maximum of 8 in steps of 0.5 gives 16, so 17 ticks with the one at zero.
    const int minorCount = static_cast<int>(std::floor(maxValue / minorStep + 1e-3f));
    for (int i = 0; i <= minorCount; ++i) {
        const float v = minorStep * static_cast<float>(i);
        // std::remainder measures to the nearest multiple, so a value slightly under a label step
        // still counts as major.
        const bool major = std::abs(std::remainder(v, labelStep)) < 1e-3f;
        const float a = angleOf(v);
        const Vector2 dir(std::cos(a), std::sin(a));
        const float outer = R - bezel - s * 0.02f;
        const float inner = outer - (major ? s * 0.085f : s * 0.045f);
        const bool red = redFrom > 0.0f && v >= redFrom - 1e-3f;
        ticks.push_back({centre + dir * inner, centre + dir * outer, major ? s * 0.009f : s * 0.005f,
                         red ? Vector3(1.0f, 0.25f, 0.2f) : Vector3(0.95f)});
    }
    const float redStart = redFrom > 0.0f ? angleOf(redFrom) : 0.0f, redEnd = angleOf(maxValue);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const Vector2 d = p - centre;
            const float r = glm::length(d);
            // Face: dark, a little lighter toward the top.
            const float shade = 0.10f + 0.07f * (1.0f - p.y / s);
            c.blend(x, y, Vector3(shade, shade * 1.05f, shade * 1.15f), coverage(r - R));
            // Bezel: a bright rim with a darker inner edge.
            const float ring = std::max(r - R, (R - bezel) - r);
            const float light = 0.55f + 0.35f * (1.0f - p.y / s);
            c.blend(x, y, Vector3(light), coverage(ring));
            // Red band at the top of the range.
            if (redFrom > 0.0f) {
                float a = std::atan2(d.y, d.x);
                const float lo = std::min(redStart, redEnd), hi = std::max(redStart, redEnd);
                while (a < lo) a += 2.0f * kPi;
                const float band = std::max(r - (R - bezel - s * 0.02f), (R - bezel - s * 0.06f) - r);
                if (a <= hi) c.blend(x, y, Vector3(0.8f, 0.12f, 0.1f), coverage(band) * 0.9f);
            }
            for (const Tick& t : ticks) {
                const float dist = segmentDistance(p, t.a, t.b) - t.half;
                if (dist < 1.0f) c.blend(x, y, t.colour, coverage(dist));
            }
            // Hub the needle turns on.
            c.blend(x, y, Vector3(0.35f), coverage(r - s * 0.05f));
        }
    }
    // Labels keep a floor of 8 pixels: a 256-pixel dial gets 21, while a 64-pixel one would get
    // only 5.
    const int labelPx = std::max(8, static_cast<int>(s * 0.085f));
    const int labels = static_cast<int>(std::floor(maxValue / labelStep + 1e-3f));
    for (int i = 0; i <= labels; ++i) {
        const float v = labelStep * static_cast<float>(i);
        const float a = angleOf(v);
        const Vector2 at = centre + Vector2(std::cos(a), std::sin(a)) * (R - bezel - s * 0.17f);
        const bool red = redFrom > 0.0f && v >= redFrom - 1e-3f;
        stamp(c, number(v), labelPx, at.x, at.y, red ? Vector3(1.0f, 0.35f, 0.3f) : Vector3(0.95f));
    }
    stamp(c, units, std::max(8, static_cast<int>(s * 0.06f)), centre.x, centre.y + s * 0.2f, Vector3(0.75f));
    return c.toTexture(std::move(name));
}

// The needle points right, with its round base centred at (0.45 * height, height / 2). That point,
// not the image centre, is the one to place on the dial's hub and turn about.
Texture2D GaugePainter::needle(std::string name, int width, int height) {
    Canvas32 c(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float mid = h * 0.5f;
    const float baseR = h * 0.45f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A blade tapering from the base to a point at the right edge.
            const float t = std::clamp(p.x / w, 0.0f, 1.0f);
            // For a height of 32 the half-width shrinks from about 7.6 pixels at the left to 0.6
            // at the right; the constant part keeps the tip from vanishing.
            const float half = h * 0.22f * (1.0f - t) + 0.6f;
            const float blade = std::max(std::abs(p.y - mid) - half, p.x - (w - 1.0f));
            c.blend(x, y, Vector3(1.0f, 0.32f, 0.08f), coverage(blade));
            // A pale centre line, left off the first tenth of the length.
            c.blend(x, y, Vector3(1.0f, 0.85f, 0.6f), coverage(std::abs(p.y - mid) - 0.5f) * (t > 0.1f ? 0.6f : 0.0f));
            // Its round base sits over the dial's hub.
            const float base = glm::length(p - Vector2(baseR, mid)) - baseR;
            c.blend(x, y, Vector3(0.85f, 0.25f, 0.08f), coverage(base));
            // Drawn last, so the dark cap lies over both blade and base.
            c.blend(x, y, Vector3(0.2f), coverage(glm::length(p - Vector2(baseR, mid)) - baseR * 0.4f));
        }
    }
    return c.toTexture(std::move(name));
}

} // namespace platform
