// Texture2D: a handle to a picture the 2D pass draws (a generated dial face, the
// font atlas). Pixels stay on the CPU side; the renderer uploads them once per
// version. Copies share the pixels, so template copies cost nothing. A picture is
// either full colour (4 bytes a pixel) or white with one byte of coverage a pixel
// (the font atlas: a quarter of the memory, on the CPU and in the driver alike).
// A painted picture may be made on first use: its pixels are painted the first time
// they are read (headless, where nothing draws, never).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class PixelFormat {
    Rgba,     // 4 bytes a pixel: red, green, blue, alpha
    Coverage, // 1 byte a pixel: the alpha of a white pixel
};

struct TexturePixels {
    std::string name;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba;
    std::vector<std::uint8_t> bytes; // top row first, bytesPerPixel() a pixel; read through painted()
    std::uint64_t id = 0;           // unique per picture, for the renderer's cache
    std::uint64_t version = 0;      // bumped when the pixels change (the font atlas grows)
    // Rows that texture coordinates span from v = 0 to 1 when more than `height` (0: height):
    // the font atlas grows downward as sizes are baked into it, its glyphs' coordinates
    // staying where they were, so only the first `height` of those rows exist so far.
    int spannedRows = 0;

    int bytesPerPixel() const { return format == PixelFormat::Rgba ? 4 : 1; }
    int rowsSpanned() const { return spannedRows > 0 ? spannedRows : height; }
    // The bytes, painted first if the picture is made on first use.
    const std::vector<std::uint8_t>& painted() const;
    // The pixel at (x, y) as it samples: red, green, blue, alpha.
    std::uint32_t rgbaAt(int x, int y) const;

    static std::uint64_t nextId();

private:
    friend class Texture2D;
    mutable std::once_flag paintOnce_;
    mutable std::function<std::vector<std::uint8_t>()> paint_; // set until painted
};

class Texture2D {
public:
    Texture2D() = default;
    explicit Texture2D(std::shared_ptr<TexturePixels> pixels) : pixels_(std::move(pixels)) {}
    // All pixels transparent black (Rgba) or transparent white (Coverage).
    static Texture2D create(std::string name, int width, int height, PixelFormat format = PixelFormat::Rgba);
    // A picture whose pixels `paint` makes (width * height * bytes a pixel) when they are first read.
    static Texture2D deferred(std::string name, int width, int height, PixelFormat format,
                              std::function<std::vector<std::uint8_t>()> paint);

    int width() const { return pixels_ ? pixels_->width : 0; }
    int height() const { return pixels_ ? pixels_->height : 0; }
    const std::string& name() const;
    explicit operator bool() const { return pixels_ != nullptr; }
    bool operator==(const Texture2D& other) const { return pixels_ == other.pixels_; }

    TexturePixels* pixels() const { return pixels_.get(); }

private:
    std::shared_ptr<TexturePixels> pixels_;
};

} // namespace platform
