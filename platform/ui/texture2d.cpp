/*
 * Builds pictures and gives out their bytes. create allocates zeroed bytes at once, ready to be
 * written directly; deferred keeps the size and a paint function, which painted() runs on the
 * first read. Both set the id and version before returning, so a cache can be keyed on a picture
 * without painting it.
 */
#include "platform/ui/texture2d.h"

#include <atomic>

namespace platform {

std::uint64_t TexturePixels::nextId() {
    // Starting at 1 leaves 0, the default id, to pixels that were never given one.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

const std::vector<std::uint8_t>& TexturePixels::painted() const {
    // Several threads may read first: one paints while the others wait. A paint that throws leaves
    // the flag unset, so the next read tries again.
    std::call_once(paintOnce_, [this] {
        if (!paint_) return;
        // Only the painter's own once writes the bytes of a picture made on first use.
        const_cast<TexturePixels*>(this)->bytes = paint_();
        paint_ = nullptr;
    });
    return bytes;
}

std::uint32_t TexturePixels::rgbaAt(int x, int y) const {
    const std::vector<std::uint8_t>& bytes = painted();
    // x and y must lie inside the picture. In an Rgba picture 4 wide, (1, 2) starts at byte (2 * 4
    // + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                          static_cast<std::size_t>(bytesPerPixel());
    if (format == PixelFormat::Coverage) return 0x00FFFFFFu | (std::uint32_t{bytes[i]} << 24);
    // Red lands in the lowest byte: 0x10, 0x20, 0x30, 0xFF gives 0xFF302010.
    return std::uint32_t{bytes[i]} | (std::uint32_t{bytes[i + 1]} << 8) | (std::uint32_t{bytes[i + 2]} << 16) |
           (std::uint32_t{bytes[i + 3]} << 24);
}

Texture2D Texture2D::create(std::string name, int width, int height, PixelFormat format) {
    auto p = std::make_shared<TexturePixels>();
    p->name = std::move(name);
    p->width = width;
    p->height = height;
    p->format = format;
    p->bytes.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                        static_cast<std::size_t>(p->bytesPerPixel()),
                    0);
    p->id = TexturePixels::nextId();
    p->version = 1;
    return Texture2D(std::move(p));
}

Texture2D Texture2D::deferred(std::string name, int width, int height, PixelFormat format,
                             std::function<std::vector<std::uint8_t>()> paint) {
    auto p = std::make_shared<TexturePixels>();
    p->name = std::move(name);
    p->width = width;
    p->height = height;
    p->format = format;
    p->paint_ = std::move(paint);
    p->id = TexturePixels::nextId();
    p->version = 1;
    return Texture2D(std::move(p));
}

const std::string& Texture2D::name() const {
    static const std::string none;
    return pixels_ ? pixels_->name : none;
}

} // namespace platform
