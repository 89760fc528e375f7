// RapidJSON's events to nlohmann's document; see json_quick_reader.h.
#include "platform/core/json_quick_reader.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace platform {
namespace {

using Json = nlohmann::json;

// Builds the document from the reader's events. Every handler answers false when nlohmann
// might read the text differently, which stops the reader.
class QuickDocumentBuilder {
public:
    Json takeDocument() { return std::move(document_); }

    bool Null() { return put(Json(nullptr)); }
    bool Bool(bool b) { return put(Json(b)); }
    // Numbers come as their text (kParseNumbersAsStringsFlag), never as these.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* end = text + length;
        const bool integral = std::none_of(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
        if (integral && *text == '-') {
            Json::number_integer_t value = 0;
            const auto [stop, error] = std::from_chars(text, end, value);
            // nlohmann reads an integer beyond 64 bits as a double: left to it.
            return error == std::errc() && stop == end && put(Json(value));
        }
        if (integral) {
            Json::number_unsigned_t value = 0;
            const auto [stop, error] = std::from_chars(text, end, value);
            return error == std::errc() && stop == end && put(Json(value));
        }
        // Correctly rounded, as the C library's strtod that nlohmann calls: the same double.
        // Out of range either way (1e400, 1e-400) is an error here and left to nlohmann.
        Json::number_float_t value = 0.0;
        const auto [stop, error] = std::from_chars(text, end, value);
        return error == std::errc() && stop == end && put(Json(value));
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        return !loneSurrogate(text, length) && put(Json(std::string(text, length)));
    }

    bool StartObject() {
        open_.push_back({false, 0});
        objects_.emplace_back();
        keys_.emplace_back();
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (loneSurrogate(text, length)) return false;
        keys_.back().assign(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Json object(std::move(objects_.back()));
        objects_.pop_back();
        keys_.pop_back();
        open_.pop_back();
        return put(std::move(object));
    }

    bool StartArray() {
        open_.push_back({true, elements_.size()});
        return true;
    }
    bool EndArray(rapidjson::SizeType) {
        const std::size_t first = open_.back().firstElement;
        open_.pop_back();
        Json::array_t array(std::make_move_iterator(elements_.begin() + static_cast<std::ptrdiff_t>(first)),
                            std::make_move_iterator(elements_.end()));
        elements_.resize(first);
        return put(Json(std::move(array)));
    }

private:
    // An open array's finished elements wait at the end of elements_ from firstElement on.
    struct Open {
        bool array;
        std::size_t firstElement;
    };

    bool put(Json&& value) {
        if (open_.empty()) document_ = std::move(value);
        else if (open_.back().array) elements_.push_back(std::move(value));
        else objects_.back()[keys_.back()] = std::move(value); // a repeated key: the last one holds, as in nlohmann
        return true;
    }

    // The reader turns a lone \uDC00..\uDFFF escape into UTF-8 (ED B0..BF xx), which nlohmann
    // refuses. Checked UTF-8 from the text itself never holds ED A0..BF, so that is the sign.
    static bool loneSurrogate(const char* text, std::size_t length) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        for (const unsigned char* p = bytes; (p = static_cast<const unsigned char*>(
                                                   std::memchr(p, 0xED, length - static_cast<std::size_t>(p - bytes))));
             ++p) {
            if (p + 1 < bytes + length && p[1] >= 0xA0) return true;
        }
        return false;
    }

    Json document_;
    std::vector<Open> open_;
    std::vector<Json> elements_;
    std::deque<Json::object_t> objects_; // a deque: an object being filled never moves
    std::vector<std::string> keys_;
};

} // namespace

namespace {

// Eight bytes at a time: no byte has its top bit set.
bool onlyAscii(std::string_view text) {
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        bits |= word;
    }
    for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080u) == 0;
}

template <unsigned flags> std::optional<nlohmann::json> readWith(std::string_view text) {
    QuickDocumentBuilder builder;
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    if (reader.Parse<flags>(stream, builder).IsError()) return std::nullopt;
    return builder.takeDocument();
}

} // namespace

std::optional<nlohmann::json> readJsonQuickly(std::string_view text) {
    // Iterative: nesting as deep as the text likes costs heap, not stack.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    // A text of ASCII alone is valid UTF-8 throughout, so only one with other bytes (the
    // game's files have none) has its strings checked, as strictly as nlohmann checks them.
    return onlyAscii(text) ? readWith<flags>(text) : readWith<flags | rapidjson::kParseValidateEncodingFlag>(text);
}

} // namespace platform
