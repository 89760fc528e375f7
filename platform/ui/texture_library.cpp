#include "platform/ui/texture_library.h"

#include "platform/ui/gauge_painter.h"
#include "platform/ui/ui_module.h"

#include <algorithm>
#include <cmath>

#include <map>
#include <mutex>

namespace platform {
namespace {

// Sizes in texture pixels for a 720-pixel-high screen: the gauges draw the speed face at
// half and the engine-speed face at two thirds of it, which fits both in the lower right of
// a 1280 x 720 screen. Other screens get the same pictures scaled with their height, so the
// gauges fit (and stay sharp) from a phone to a 4K monitor.
struct Entry {
    const char* name;
    Texture2D (*make)(float scale);
};

int px(int size, float scale) { return std::max(8, static_cast<int>(std::lround(size * scale))); }

const Entry kEntries[] = {
    {"gauge_speed", [](float s) { return GaugePainter::dial("gauge_speed", px(288, s), 210.0f, 40.0f, 10.0f, 0.0f, "km/h", -215.0f, 0.0f); }},
    {"gauge_rpm", [](float s) { return GaugePainter::dial("gauge_rpm", px(256, s), 12.0f, 2.0f, 0.5f, 10.0f, "x1000 rpm", -200.0f, 0.0f); }},
    {"gauge_needle", [](float s) { return GaugePainter::needle("gauge_needle", px(104, s), px(16, s)); }},
    {"white", [](float) {
         Texture2D t = Texture2D::create("white", 4, 4);
         std::fill(t.pixels()->rgba.begin(), t.pixels()->rgba.end(), 255);
         return t;
     }},
};

// The screen's height over 720, in steps of an eighth (few sizes to make and keep).
float screenScale() {
    const UiModule* ui = UiModule::current();
    const float h = ui ? static_cast<float>(ui->screenHeight()) : 720.0f;
    return std::clamp(std::round(h / 720.0f * 8.0f) / 8.0f, 0.25f, 6.0f);
}

} // namespace

Texture2D TextureLibrary::get(std::string_view name) {
    static std::mutex lock;
    static std::map<std::pair<std::string, float>, Texture2D, std::less<>> made;
    std::lock_guard guard(lock);
    const float scale = screenScale();
    for (const Entry& e : kEntries) {
        if (name != e.name) continue;
        const auto key = std::make_pair(std::string(e.name), scale);
        if (auto it = made.find(key); it != made.end()) return it->second;
        return made.emplace(key, e.make(scale)).first->second;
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
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        ctx.fail("expected a texture {\"asset\": \"texture/NAME\"} or null");
    }
    const std::string asset = j["asset"].get<std::string>();
    const std::string prefix = "texture/";
    std::string names;
    for (const auto& n : TextureLibrary::names()) names += (names.empty() ? "" : ", ") + n;
    if (asset.rfind(prefix, 0) != 0 || !TextureLibrary::known(asset.substr(prefix.size()))) {
        ctx.fail("expected a texture asset \"texture/NAME\" (one of " + names + "), found '" + asset + "'");
    }
    v = TextureLibrary::get(asset.substr(prefix.size()));
}

} // namespace platform
