// Product settings; see product_settings.h.
#include "platform/services/product_settings.h"
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <optional>

namespace platform {
namespace {

// `settings` is empty until the first read. `from` is the content folder last tried, or empty
// after use(), which marks a value that a change of folder must not replace.
struct Cache {
    std::optional<ProductSettings> settings;
    std::filesystem::path from;
};

Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

ProductSettings ProductSettings::load(const std::filesystem::path& file) {
    const nlohmann::json j = parseJsonText(ContentReader::read(file), file.string());
    if (!j.is_object()) throw ContentError(file.string(), "", "expected an object");
    ProductSettings p;
    // contains() comes first because operator[] on a const json object must not be given a missing
    // key. A number under rateLink, for example, throws with the path "/rateLink".
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) throw ContentError(file.string(), std::string("/") + key, "expected a text (missing)");
        if (!j[key].is_string()) throw ContentError(file.string(), std::string("/") + key, "expected a text");
        out = j[key].get<std::string>();
    };
    text("packageIdentifier", p.packageIdentifier);
    text("rateLink", p.rateLink);
    text("moreGamesLink", p.moreGamesLink);
    return p;
}

const ProductSettings& ProductSettings::current() {
    Cache& c = cache();
    Engine* engine = Engine::current();
    const std::filesystem::path dir = engine ? engine->scenes().contentDir() : std::filesystem::path("content");
    // A call made before the engine exists reads from "content"; once an engine runs on another
    // folder, the paths differ and the file is read again.
    if (!c.settings || (c.from != dir && !c.from.empty())) {
        // Set before the load, so a failed read is remembered too and not tried and logged again
        // on every call.
        c.from = dir;
        try {
            c.settings = load(dir / "product.json");
        } catch (const ContentError& e) {
            Log::error(std::string("product settings not read: ") + e.what());
            c.settings = ProductSettings{};
        }
    }
    return *c.settings;
}

void ProductSettings::use(ProductSettings settings) {
    cache().settings = std::move(settings);
    cache().from.clear();
}

} // namespace platform
