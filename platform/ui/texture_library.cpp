#include "platform/ui/texture_library.h"

#include "platform/ui/gauge_painter.h"
#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cmath>

#include <map>
#include <optional>
#include <tuple>
#include <mutex>

namespace platform {
namespace {

// Each picture has a size in texture pixels for a 720-pixel-high screen, its default or the
// one the scene asks for ({"asset": "texture/gauge_speed", "size": 270}); the picture is made
// at that size scaled with the screen's height, so what draws it in texture pixels (the
// gauges) keeps its proportion of the screen and stays sharp from a phone to a 4K monitor.
struct Entry {
    const char* name;
    int width, height; // default size
    bool square;       // a dial face: as high as it is wide, whatever height is asked for
    Texture2D (*make)(int width, int height);
};

const Entry kEntries[] = {
    {"gauge_speed", 288, 288, true, [](int w, int) { return GaugePainter::dial("gauge_speed", w, 210.0f, 40.0f, 10.0f, 0.0f, "km/h", -215.0f, 0.0f); }},
    {"gauge_rpm", 256, 256, true, [](int w, int) { return GaugePainter::dial("gauge_rpm", w, 12.0f, 2.0f, 0.5f, 10.0f, "x1000 rpm", -200.0f, 0.0f); }},
    {"gauge_needle", 104, 16, false, [](int w, int h) { return GaugePainter::needle("gauge_needle", w, h); }},
    {"white", 4, 4, false, [](int, int) {
         Texture2D t = Texture2D::create("white", 4, 4);
         std::fill(t.pixels()->bytes.begin(), t.pixels()->bytes.end(), 255);
         return t;
     }},
};

float screenScale() {
    const UiModule* ui = UiModule::current();
    const float h = ui ? static_cast<float>(ui->screenHeight()) : 720.0f;
    return std::clamp(h / 720.0f, 0.25f, 6.0f);
}

int px(float size, float scale) { return std::max(8, static_cast<int>(std::floor(size * scale))); }

} // namespace

Texture2D TextureLibrary::get(std::string_view name, std::optional<Vector2> size) {
    static std::mutex lock;
    static std::map<std::tuple<std::string, int, int>, Texture2D, std::less<>> made;
    std::lock_guard guard(lock);
    const float scale = screenScale();
    for (const Entry& e : kEntries) {
        if (name != e.name) continue;
        const Vector2 at = size.value_or(Vector2(static_cast<float>(e.width), static_cast<float>(e.height)));
        // Plain pictures (the white patch) keep their size; drawn ones follow the screen.
        const bool scaled = e.width > 4;
        const int w = scaled ? px(at.x, scale) : e.width, h = scaled ? px(at.y, scale) : e.height;
        const auto key = std::make_tuple(std::string(e.name), w, h);
        if (auto it = made.find(key); it != made.end()) return it->second;
        // Painted when the renderer first uploads it: headless, nothing ever does.
        auto paint = [make = e.make, w, h] { return std::move(make(w, h).pixels()->bytes); };
        return made.emplace(key, Texture2D::deferred(e.name, w, e.square ? w : h, PixelFormat::Rgba, paint))
            .first->second;
    }
    return {};
}

bool TextureLibrary::known(std::string_view name) {
    for (const Entry& e : kEntries) {
        if (name == e.name) return true;
    }
    return false;
}

std::vector<std::string> TextureLibrary::names() {
    std::vector<std::string> out;
    for (const Entry& e : kEntries) out.emplace_back(e.name);
    return out;
}

void FieldCodec<Texture2D>::read(const Json& j, Texture2D& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    const bool sized = j.is_object() && j.contains("size");
    if (!j.is_object() || j.size() != (sized ? 2u : 1u) || !j.contains("asset") || !j["asset"].is_string()) {
        ctx.fail("expected a texture {\"asset\": \"texture/NAME\"} (with \"size\": pixels on a 720-pixel-high "
                 "screen, one number or [width, height]) or null");
    }
    std::optional<Vector2> size;
    if (sized) {
        const Json& s = j["size"];
        const auto good = [](const Json& v) { return v.is_number() && v.get<double>() >= 1.0 && v.get<double>() <= 4096.0; };
        if (good(s)) size = Vector2(s.get<float>());
        else if (s.is_array() && s.size() == 2 && good(s[0]) && good(s[1])) size = Vector2(s[0].get<float>(), s[1].get<float>());
        else ctx.fail("expected a texture size in pixels (1 to 4096), one number or [width, height]");
    }
    const std::string asset = j["asset"].get<std::string>();
    const std::string prefix = "texture/";
    std::string names;
    for (const auto& n : TextureLibrary::names()) names += (names.empty() ? "" : ", ") + n;
    if (asset.rfind(prefix, 0) != 0 || !TextureLibrary::known(asset.substr(prefix.size()))) {
        ctx.fail("expected a texture asset \"texture/NAME\" (one of " + names + "), found '" + asset + "'");
    }
    v = TextureLibrary::get(asset.substr(prefix.size()), size);
}

} // namespace platform
