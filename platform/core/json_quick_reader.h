// readJsonQuickly: the fast way from JSON text to the same document nlohmann's parser makes.
// RapidJSON's event reader walks the text and a builder puts each value in its place, every
// array made once at its final size. Numbers keep nlohmann's rules bit for bit: an integer
// without a sign is unsigned, one with a minus signed, anything with a fraction or an
// exponent a double, each converted exactly (correctly rounded) from its text.
//
// It answers nothing (an empty optional) whenever it is not sure to agree with nlohmann:
// broken text, a byte-order mark, an integer beyond 64 bits, a number beyond a double's range
// either way, a lone surrogate. parseJsonText then reads the text with nlohmann, which decides
// and words the error.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace platform {

std::optional<nlohmann::json> readJsonQuickly(std::string_view text);

} // namespace platform
