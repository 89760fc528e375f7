// The game's font ships with its content (a phone has no system font to fall back on)
// and is read through the content reader.
#include "platform/core/content_reader.h"
#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace platform;

TEST(FontTest, TheShippedFontIsTheGamesFont) {
    EXPECT_EQ(Font::defaultFile(), ContentReader::defaultRoot() / "fonts" / "DejaVuSans.ttf");
    EXPECT_TRUE(ContentReader::exists(ContentReader::defaultRoot() / "fonts" / "DejaVuSans-LICENSE.txt"));
    Font font(Font::defaultFile());
    ASSERT_TRUE(font.valid());
    EXPECT_GT(font.measure("PLAY", 32), 40.0f);
    // The folder exists on disk, so checking that the path is there would not be enough; validity
    // has to depend on font data having been read.
    EXPECT_FALSE(Font(ContentReader::defaultRoot() / "fonts").valid()) << "a folder is no font";
}

namespace {

struct Laid {
    std::vector<GlyphQuad> quads;
    std::vector<std::uint8_t> coverage; // the atlas under each quad, row by row
};

// Lays the text from the fixed pen position (10, 50) and reads the atlas only once layout has
// returned, so glyphs baked during that call are in the pixels copied here.
Laid layOut(Font& font, const char* text, int px) {
    Laid laid;
    font.layout(text, px, 10.0f, 50.0f, [&laid](const GlyphQuad& q) { laid.quads.push_back(q); });
    const TexturePixels& atlas = *font.atlas().pixels();
    for (const GlyphQuad& q : laid.quads) {
        const int x0 = static_cast<int>(q.u0 * atlas.width), x1 = static_cast<int>(q.u1 * atlas.width);
        // The v coordinates are fractions of the rows spanned, not of the current height. The span
        // stays at atlasSize while the height grows, so scaling by height would read the wrong
        // rows.
        const int y0 = static_cast<int>(q.v0 * atlas.rowsSpanned()), y1 = static_cast<int>(q.v1 * atlas.rowsSpanned());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) laid.coverage.push_back(static_cast<std::uint8_t>(atlas.rgbaAt(x, y) >> 24));
    }
    return laid;
}

} // namespace

TEST(FontTest, TheAtlasGrowsWithoutMovingWhatWasBakedBefore) {
    Font font(Font::defaultFile());
    ASSERT_TRUE(font.valid());
    // The reference is held across all three layouts, so the height checked after the large glyph
    // is that of the same texture growing in place.
    const TexturePixels& atlas = *font.atlas().pixels();
    EXPECT_EQ(atlas.height, Font::firstAtlasRows);
    EXPECT_EQ(atlas.rowsSpanned(), Font::atlasSize);
    const Laid small = layOut(font, "Ag", 24);
    ASSERT_EQ(small.quads.size(), 2u);
    // Guards the last comparison: two blank atlases would have equal coverage too.
    EXPECT_GT(std::count_if(small.coverage.begin(), small.coverage.end(), [](std::uint8_t c) { return c > 0; }), 50);
    // The largest size alone takes more rows than the atlas starts with.
    const Laid large = layOut(font, "W", Font::maxPixelSize);
    ASSERT_EQ(large.quads.size(), 1u) << "the large size was not drawn";
    EXPECT_GT(atlas.height, Font::firstAtlasRows);
    EXPECT_EQ(atlas.rowsSpanned(), Font::atlasSize);
    const Laid again = layOut(font, "Ag", 24);
    ASSERT_EQ(again.quads.size(), small.quads.size());
    for (std::size_t i = 0; i < small.quads.size(); ++i) {
        const GlyphQuad &a = small.quads[i], &b = again.quads[i];
        // Exact float equality is fair because both layouts start at the same pen position and
        // growth must leave the texture coordinates alone.
        EXPECT_EQ(std::vector<float>({a.x0, a.y0, a.x1, a.y1, a.u0, a.v0, a.u1, a.v1}),
                  std::vector<float>({b.x0, b.y0, b.x1, b.y1, b.u0, b.v0, b.u1, b.v1}));
    }
    EXPECT_TRUE(again.coverage == small.coverage) << "the glyphs baked before are not where their coordinates point";
}
