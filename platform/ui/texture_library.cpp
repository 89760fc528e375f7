/*
 * Maps a fixed table of names to functions that draw the pictures, and reads such names from scene
 * data. get() draws a picture when it is first asked for and afterwards returns handles to the
 * same pixels, while known() and names() consult the table without drawing. The scene reader
 * checks the name before fetching, so a misspelt asset is reported along with the valid names.
 */
#include "platform/ui/texture_library.h"

#include "platform/ui/gauge_painter.h"

#include <map>
#include <mutex>

namespace platform {
namespace {

// Sizes in texture pixels: the gauges draw the speed face at half and the engine-speed
// face at two thirds of it, which fits both in the lower right of a 1280 x 720 screen.
struct Entry {
    const char* name;
    Texture2D (*make)();
};

const Entry kEntries[] = {
    {"gauge_speed", [] { return GaugePainter::dial("gauge_speed", 288, 210.0f, 40.0f, 10.0f, 0.0f, "km/h", -215.0f, 0.0f); }},
    {"gauge_rpm", [] { return GaugePainter::dial("gauge_rpm", 256, 12.0f, 2.0f, 0.5f, 10.0f, "x1000 rpm", -200.0f, 0.0f); }},
    {"gauge_needle", [] { return GaugePainter::needle("gauge_needle", 104, 16); }},
    {"white", [] {
         Texture2D t = Texture2D::create("white", 4, 4);
         std::fill(t.pixels()->rgba.begin(), t.pixels()->rgba.end(), 255);
         return t;
     }},
};

} // namespace

Texture2D TextureLibrary::get(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, Texture2D, std::less<>> made;
    // Held while drawing too, so two threads asking for one name cannot draw it twice. The mutex
    // is not recursive: a maker in the table must not call get().
    std::lock_guard guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    for (const Entry& e : kEntries) {
        if (name == e.name) return made.emplace(e.name, e.make()).first->second;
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
    // A stray second key is an error too, not silently ignored.
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
        ctx.fail("expected a texture {\"asset\": \"texture/NAME\"} or null");
    }
    const std::string asset = j["asset"].get<std::string>();
    const std::string prefix = "texture/";
    std::string names;
    for (const auto& n : TextureLibrary::names()) names += (names.empty() ? "" : ", ") + n;
    // rfind from position 0 can match only at the start, so "texture/white" passes and leaves
    // "white".
    if (asset.rfind(prefix, 0) != 0 || !TextureLibrary::known(asset.substr(prefix.size()))) {
        ctx.fail("expected a texture asset \"texture/NAME\" (one of " + names + "), found '" + asset + "'");
    }
    v = TextureLibrary::get(asset.substr(prefix.size()));
}

} // namespace platform
