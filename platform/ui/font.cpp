#include "platform/ui/font.h"
#include "platform/core/content_error.h"
#include "platform/core/content_reader.h"

#include "platform/core/log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <map>
#include <vector>

namespace platform {
namespace {

// Printable ASCII and Latin-1 (degree sign, accented letters).
constexpr int kFirstAscii = 32, kAsciiCount = 95;
constexpr int kFirstLatin = 160, kLatinCount = 96;

// Next code point of UTF-8 text; malformed bytes read as '?'.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // Needs i < s.size(), and moves i on by at least one byte, so the loops over a text end.
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // The mask drops the length bits of the lead byte. The degree sign is C2 B0: 0xC2 & 0x1F = 2,
    // then (2 << 6) | 0x30 = 176.
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so a valid character after a broken sequence is
        // still read.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    bool valid = false;
    bool packing = false;
    bool fullWarned = false;
    stbtt_pack_context pack{};
    Texture2D atlas; // coverage: the packer writes its glyphs straight into these bytes
    std::vector<int> bakeOrder; // the sizes in the atlas, in the order they went in

    struct Baked {
        bool ok = false;
        std::vector<stbtt_packedchar> ascii, latin;
        float ascent = 0, descent = 0, lineGap = 0;
    };
    // A std::map keeps its elements in place, so a reference returned by bake() survives the
    // baking of other sizes.
    std::map<int, Baked> sizes;

    const Baked& bake(int px) {
        px = std::clamp(px, minPixelSize, maxPixelSize);
        auto [it, inserted] = sizes.try_emplace(px);
        Baked& b = it->second;
        if (!inserted || !valid) return b;
        const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&info, &a, &d, &g);
        b.ascent = static_cast<float>(a) * scale;
        b.descent = static_cast<float>(-d) * scale;
        b.lineGap = static_cast<float>(g) * scale;
        b.ascii.resize(kAsciiCount);
        b.latin.resize(kLatinCount);
        b.ok = packing && packSize(b, px);
        while (!b.ok && packing && atlas.height() < atlasSize) {
            grow();
            b.ok = packSize(b, px);
        }
        if (b.ok) bakeOrder.push_back(px);
        if (!b.ok && !fullWarned) {
            fullWarned = true;
            Log::warning("font atlas is full: text at " + std::to_string(px) + " px is not drawn");
        }
        atlas.pixels()->version += 1;
        return b;
    }

    // Packs the glyphs of one size into the atlas, writing where each went into `b`.
    bool packSize(Baked& b, int px) {
        stbtt_pack_range ranges[2]{};
        ranges[0].font_size = static_cast<float>(px);
        ranges[0].first_unicode_codepoint_in_range = kFirstAscii;
        ranges[0].num_chars = kAsciiCount;
        ranges[0].chardata_for_range = b.ascii.data();
        ranges[1].font_size = static_cast<float>(px);
        ranges[1].first_unicode_codepoint_in_range = kFirstLatin;
        ranges[1].num_chars = kLatinCount;
        ranges[1].chardata_for_range = b.latin.data();
        return stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2) != 0;
    }

    // An empty atlas `rows` tall, the packer set up on it.
    void begin(int rows) {
        TexturePixels& p = *atlas.pixels();
        if (packing) stbtt_PackEnd(&pack);
        p.height = rows;
        // A fresh vector, so the shorter one's memory goes.
        std::vector<std::uint8_t>(static_cast<std::size_t>(atlasSize) * static_cast<std::size_t>(rows)).swap(p.bytes);
        packing = stbtt_PackBegin(&pack, p.bytes.data(), atlasSize, rows, atlasSize, 1, nullptr) != 0;
    }

    // Twice the rows, the sizes already baked packed again in the order they went in. The
    // packer puts each glyph as high as it fits, so with more room below it puts every one
    // where it was: texture coordinates handed out before stay right.
    void grow() {
        begin(std::min(atlas.height() * 2, atlasSize));
        for (const int px : bakeOrder) {
            if (packing) packSize(sizes.at(px), px);
        }
    }

    // Metrics straight from the font at a pixel size, so measuring (and fitting text by trying
    // sizes) bakes nothing into the atlas; the same numbers the packer gives its glyphs.
    struct Metrics {
        float scale = 0, ascent = 0, descent = 0, lineGap = 0;
    };
    Metrics metrics(int px) const {
        px = std::clamp(px, minPixelSize, maxPixelSize);
        Metrics m;
        if (!valid) return m;
        m.scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
        int a = 0, d = 0, g = 0;
        stbtt_GetFontVMetrics(&info, &a, &d, &g);
        m.ascent = static_cast<float>(a) * m.scale;
        m.descent = static_cast<float>(-d) * m.scale;
        m.lineGap = static_cast<float>(g) * m.scale;
        return m;
    }
    bool drawable(std::uint32_t cp) const {
        return (cp >= kFirstAscii && cp < kFirstAscii + kAsciiCount) || (cp >= kFirstLatin && cp < kFirstLatin + kLatinCount);
    }

    // Needs a size with ok set, because the tables of an unbaked one are empty. 'A', 65, is at
    // index 33, and characters outside both ranges show as '?'.
    const stbtt_packedchar* glyph(const Baked& b, std::uint32_t cp) const {
        if (cp >= kFirstAscii && cp < kFirstAscii + kAsciiCount) return &b.ascii[cp - kFirstAscii];
        if (cp >= kFirstLatin && cp < kFirstLatin + kLatinCount) return &b.latin[cp - kFirstLatin];
        return &b.ascii['?' - kFirstAscii];
    }
};

Font::Font(const std::filesystem::path& ttfFile) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    // White everywhere, so text takes its colour from the vertices; the glyphs are coverage.
    m.atlas = Texture2D::create("font_atlas", atlasSize, firstAtlasRows, PixelFormat::Coverage);
    m.atlas.pixels()->spannedRows = atlasSize;
    std::string problem = "not a font";
    try {
        const std::string bytes = ContentReader::read(ttfFile);
        m.ttf.assign(bytes.begin(), bytes.end());
    } catch (const ContentError& e) {
        problem = e.expected();
    }
    if (m.ttf.empty() || !stbtt_InitFont(&m.info, m.ttf.data(), stbtt_GetFontOffsetForIndex(m.ttf.data(), 0))) {
        Log::warning("font " + ttfFile.string() + " cannot be read (" + problem + "): text is not drawn");
        return;
    }
    m.begin(firstAtlasRows);
    m.valid = m.packing;
}

Font::~Font() {
    // Only a packer that was begun may be ended.
    if (impl_->packing) stbtt_PackEnd(&impl_->pack);
}

std::filesystem::path Font::defaultFile() { return ContentReader::defaultRoot() / "fonts" / "DejaVuSans.ttf"; }

Font& Font::shared() {
    // Built at the first call and kept until the program ends.
    static Font font(defaultFile());
    return font;
}

bool Font::valid() const { return impl_->valid; }
Texture2D Font::atlas() const { return impl_->atlas; }

float Font::ascent(int px) { return impl_->metrics(px).ascent; }
float Font::descent(int px) { return impl_->metrics(px).descent; }
float Font::lineHeight(int px) {
    const auto m = impl_->metrics(px);
    return m.ascent + m.descent + m.lineGap;
}

float Font::measure(std::string_view text, int px) {
    const auto m = impl_->metrics(px);
    if (!impl_->valid) return 0.0f;
    float w = 0.0f;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = nextCodePoint(text, i);
        if (!impl_->drawable(cp)) cp = '?';
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &advance, &bearing);
        w += static_cast<float>(advance) * m.scale;
    }
    return w;
}

void Font::layout(std::string_view text, int px, float x, float baselineY,
                  const std::function<void(const GlyphQuad&)>& quad) {
    const auto& b = impl_->bake(px);
    if (!b.ok) return;
    float pen = x;
    const float inv = 1.0f / static_cast<float>(atlasSize);
    for (std::size_t i = 0; i < text.size();) {
        const stbtt_packedchar* g = impl_->glyph(b, nextCodePoint(text, i));
        // Blank glyphs such as the space have no pixels and give no quad, but the pen still moves
        // on.
        if (g->x1 > g->x0) {
            quad({pen + g->xoff, baselineY + g->yoff, pen + g->xoff2, baselineY + g->yoff2,
                  g->x0 * inv, g->y0 * inv, g->x1 * inv, g->y1 * inv});
        }
        pen += g->xadvance;
    }
}

// Counts sizes that were asked for, including those that did not fit.
int Font::bakedSizes() const { return static_cast<int>(impl_->sizes.size()); }

} // namespace platform
