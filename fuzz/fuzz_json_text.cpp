// Any text through parseJsonText and through nlohmann's own parser: both refuse it, or both
// give the same document, to the type of every number and the bits of every double. The
// quick reader must never read a text otherwise than nlohmann would.
#include "platform/core/json_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Json = nlohmann::json;

bool same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Json::value_t::object: {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !same(*i, *j)) return false;
        }
        return true;
    }
    case Json::value_t::array:
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (!same(a[k], b[k])) return false;
        }
        return true;
    case Json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json expected;
    bool refused = false;
    try {
        expected = Json::parse(text);
    } catch (const Json::exception&) {
        refused = true;
    }
    try {
        const Json ours = platform::parseJsonText(text, "fuzz.json");
        if (refused || !same(ours, expected)) std::abort();
    } catch (const platform::ContentError&) {
        if (!refused) std::abort();
    }
    return 0;
}
