/*
 * Creates pictures with zeroed, hence fully transparent, pixels and gives each an id from an
 * atomic counter. Ids start at 1, so the default 0 never belongs to a picture made by create().
 */
#include "platform/ui/texture2d.h"

#include <atomic>

namespace platform {

std::uint64_t TexturePixels::nextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Texture2D Texture2D::create(std::string name, int width, int height) {
    auto p = std::make_shared<TexturePixels>();
    p->name = std::move(name);
    p->width = width;
    p->height = height;
    p->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    p->id = TexturePixels::nextId();
    p->version = 1;
    return Texture2D(std::move(p));
}

const std::string& Texture2D::name() const {
    static const std::string none;
    return pixels_ ? pixels_->name : none;
}

} // namespace platform
