// parseJsonText reads every text into the very document nlohmann's own parser makes: the
// same types (unsigned, signed, double), the same doubles to the bit, the same keys, and a
// failure wherever nlohmann fails. The quick reader must take the game's own files.
#include "platform/core/json_quick_reader.h"
#include "platform/core/json_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

using Json = nlohmann::json;

// nlohmann's == calls 0 and 0.0, or -0.0 and 0.0, equal; a reader of the document may not.
::testing::AssertionResult sameDocument(const Json& a, const Json& b, const std::string& at = "") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << "at '" << at << "': " << a.dump() << " (value type "
                                             << static_cast<int>(a.type()) << ") against " << b.dump()
                                             << " (value type " << static_cast<int>(b.type()) << ")";
    switch (a.type()) {
    case Json::value_t::object: {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at '" << at << "': member count";
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key()) return ::testing::AssertionFailure() << "at '" << at << "': key " << i.key();
            if (auto r = sameDocument(*i, *j, at + "/" + i.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    case Json::value_t::array:
        if (a.size() != b.size()) return ::testing::AssertionFailure() << "at '" << at << "': element count";
        for (std::size_t k = 0; k < a.size(); ++k) {
            if (auto r = sameDocument(a[k], b[k], at + "/" + std::to_string(k)); !r) return r;
        }
        return ::testing::AssertionSuccess();
    case Json::value_t::number_float: {
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return ::testing::AssertionFailure() << "at '" << at << "': " << a.dump() << " against " << b.dump()
                                                 << " (bits differ)";
        return ::testing::AssertionSuccess();
    }
    default:
        if (a != b) return ::testing::AssertionFailure() << "at '" << at << "': " << a.dump() << " against " << b.dump();
        return ::testing::AssertionSuccess();
    }
}

// parseJsonText against nlohmann on one text: both fail, or both give the same document.
::testing::AssertionResult readsAsNlohmann(const std::string& text) {
    Json expected;
    bool nlohmannFails = false;
    try {
        expected = Json::parse(text);
    } catch (const Json::exception&) {
        nlohmannFails = true;
    }
    try {
        const Json ours = parseJsonText(text, "test.json");
        if (nlohmannFails) return ::testing::AssertionFailure() << "read what nlohmann refuses: " << ours.dump();
        return sameDocument(ours, expected);
    } catch (const ContentError& e) {
        if (!nlohmannFails) return ::testing::AssertionFailure() << "refused what nlohmann reads: " << e.what();
        return ::testing::AssertionSuccess();
    }
}

TEST(JsonText, ReadsEveryTextAsNlohmannDoes) {
    const std::vector<std::string> texts = {
        // numbers: the type nlohmann gives each, and the double of each
        "[0, -0, 1, -1, 0.0, -0.0, 1.5, -1.5, 1e2, 1E2, 1e+2, 1e-2, 10, 100.0]",
        "[18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
        "[123456789012345678901234567890, -123456789012345678901234567890.5]",
        "[0.1, 0.2, 0.30000000000000004, 3.14159265358979323846264338327950288, 2.5e-3]",
        "[2.2250738585072011e-308, 2.2250738585072014e-308, 4.9406564584124654e-324, 1.7976931348623157e308]",
        "[1e-400, -1e-400, 0e999999]",
        "1e400", "-1e400", "[1.8e308]",
        "01", "1.", ".5", "+1", "-", "1e", "0x10", "NaN", "Infinity", "[1,]", "[1 2]",
        // strings: escapes, surrogates, UTF-8 and what may not stand in a string
        R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20ac", "\ud83d\ude00", "\u0000x"])",
        R"(["\ud800"])", R"(["\udc00"])", R"(["\ud800\u0041"])", R"(["\ud800x"])", R"({"\udfff": 1})",
        R"(["\uD83D\uDE00", "\u00E9"])", R"(["\x"])", R"(["\u12"])",
        "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]",
        "[\"\xFF\"]", "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\xE2\x82\"]",
        "[\"a\x01\"]", "[\"a\tb\"]", "[\"a\x7F\"]",
        // structure
        R"({"b": 1, "a": {"d": [], "c": {}}, "e": [[], [[]], {}]})",
        R"({"a": 1, "a": [2], "b": 3, "a": {"x": true}})",
        "", "   ", "3", "\"text\"", "true", "null", "[true, false, null]",
        "{}  x", "[] []", "{\"a\" 1}", "{\"a\": 1,}", "{1: 2}", "[1] // note", "/* note */ [1]",
        "\xEF\xBB\xBF{\"a\": 1}", " \t\r\n[ 1 , 2 ]\r\n ", std::string("{}\0x", 4), std::string("[\"a\0b\"]", 7),
        "[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]", "[[[", "{\"a\": {\"b\": [1, {\"c\":",
    };
    for (const std::string& text : texts) EXPECT_TRUE(readsAsNlohmann(text)) << "text: " << text;
}

// Numbers of every length and scale, written as a person or a program would, come out to
// the bit as nlohmann makes them. Those beyond a double's range, or integers beyond 64 bits,
// are nlohmann's to read; the rest take the quick reader.
TEST(JsonText, NumbersToTheBit) {
    std::mt19937_64 random(20270102);
    int quick = 0;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i) {
        std::string mantissa;
        const int digits = 1 + static_cast<int>(random() % 24);
        for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
        while (mantissa.size() > 1 && mantissa[0] == '0') mantissa.erase(0, 1);
        std::string number = random() % 2 ? "-" : "";
        switch (random() % 4) {
        case 0: number += mantissa; break; // an integer, within 64 bits or beyond
        case 1: {                          // a fraction
            const std::size_t point = 1 + random() % mantissa.size();
            number += mantissa.substr(0, point) + "." + (point < mantissa.size() ? mantissa.substr(point) : "0");
            break;
        }
        default: // an exponent across a double's whole range, subnormals and both edges included
            number += mantissa.substr(0, 1) + "." + (mantissa.size() > 1 ? mantissa.substr(1) : "0") + "e" +
                      std::to_string(static_cast<int>(random() % 640) - 330);
        }
        const std::string text = "[" + number + "]";
        ASSERT_TRUE(readsAsNlohmann(text)) << text;
        if (readJsonQuickly(text)) ++quick;
    }
    EXPECT_GT(quick, count * 8 / 10);
}

// The game's own files all take the quick reader, each to nlohmann's document.
TEST(JsonText, QuickReaderTakesTheGamesFiles) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELOCORE_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::optional<Json> quick = readJsonQuickly(text.str());
        ASSERT_TRUE(quick.has_value()) << entry.path();
        EXPECT_TRUE(sameDocument(*quick, Json::parse(text.str()))) << entry.path();
        ++files;
    }
    EXPECT_GT(files, 20);
}

} // namespace
} // namespace platform
