// Font: DejaVu Sans through stb_truetype. Glyphs are baked once per pixel size into
// one shared atlas texture, which grows as sizes are added. Without the font file text draws nothing (one warning),
// shapes still draw.
#pragma once

#include "platform/math/math_types.h"
#include "platform/ui/texture2d.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

struct GlyphQuad {
    float x0, y0, x1, y1; // pixels, y down
    float u0, v0, u1, v1;
};

class Font {
public:
    // The atlas is this many texels wide and can grow to as many rows: room for the dozen
    // sizes a screen uses, the large intro title on a 1440-pixel-high screen among them. It
    // starts `firstAtlasRows` tall (a 720-pixel-high screen's sizes fit) and doubles when a
    // size does not fit; texture coordinates span all `atlasSize` rows from the start.
    static constexpr int atlasSize = 2048;
    static constexpr int firstAtlasRows = 256;
    static constexpr int minPixelSize = 4, maxPixelSize = 160;

    explicit Font(const std::filesystem::path& ttfFile);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The game's font (DejaVu Sans), opened on first use.
    static Font& shared();
    static std::filesystem::path defaultFile();

    bool valid() const;
    Texture2D atlas() const;

    // Vertical metrics at a pixel size (ascent above the baseline, descent below, both
    // positive), and the distance between baselines.
    float ascent(int pixelSize);
    float descent(int pixelSize);
    float lineHeight(int pixelSize);
    // Advance width of a line of text (UTF-8; unknown characters show as '?'). Measuring
    // bakes nothing: only drawing (layout) puts a size into the atlas.
    float measure(std::string_view text, int pixelSize);
    // Calls `quad` for each glyph of the line with the pen starting at (x, baselineY).
    void layout(std::string_view text, int pixelSize, float x, float baselineY,
                const std::function<void(const GlyphQuad&)>& quad);
    // Sizes baked so far (each costs atlas room once).
    int bakedSizes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
