// Checked number reading; see checked_number.h.
#include "platform/math/checked_number.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace platform {

namespace {

std::string quoted(std::string_view text) {
    // A megabyte of digits would make a megabyte of message.
    constexpr std::size_t shown = 40;
    if (text.size() <= shown) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, shown)) + "...'";
}

std::string shortNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, an optional point with digits on at least one side, an optional exponent: what
// from_chars would read, minus its "inf", "nan" and hexadecimal forms.
bool looksDecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    std::size_t digits = 0;
    while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        std::size_t exponentDigits = 0;
        while (i < t.size() && isDigit(t[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == t.size();
}

} // namespace

std::string ValueRange::text() const {
    return (minExcluded ? "(" : "[") + shortNumber(min) + ", " + shortNumber(max) + "]";
}

std::optional<double> parseDecimal(std::string_view text) {
    if (!looksDecimal(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars does not say which way it ran out; an underflow to (nearly) 0 is a fine
        // number, an overflow is not. strtod tells them apart (the text is plain decimal, so
        // the locale's point is the only thing it could read differently, and we keep "C").
        const std::string copy(text);
        const double v = std::strtod(copy.c_str(), nullptr);
        if (std::isfinite(v) && std::abs(v) < 1.0) return v;
        return std::nullopt;
    }
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parseWholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

float checkedFloat(double value, const ValueRange& range) {
    if (!std::isfinite(value) || std::abs(value) > FLT_MAX) {
        throw NumberError(shortNumber(value) + " is not a finite number of float range (magnitude at most " +
                          shortNumber(FLT_MAX) + ")");
    }
    const float f = static_cast<float>(value);
    if (!range.contains(f)) throw NumberError(shortNumber(value) + " is out of range " + range.text());
    return f;
}

float checkedFloat(std::string_view text, const ValueRange& range) {
    const std::optional<double> value = parseDecimal(text);
    if (!value) throw NumberError(quoted(text) + " is not a number");
    if (std::abs(*value) > FLT_MAX) throw NumberError(quoted(text) + " is beyond float range");
    const float f = static_cast<float>(*value);
    if (!range.contains(f)) throw NumberError(quoted(text) + " is out of range " + range.text());
    return f;
}

double checkedDouble(std::string_view text, const ValueRange& range) {
    const std::optional<double> value = parseDecimal(text);
    if (!value) throw NumberError(quoted(text) + " is not a number");
    if (!range.contains(*value)) throw NumberError(quoted(text) + " is out of range " + range.text());
    return *value;
}

int checkedInt(std::string_view text, const ValueRange& range) {
    const std::optional<long long> value = parseWholeNumber(text);
    if (!value) throw NumberError(quoted(text) + " is not an integer");
    if (*value < INT_MIN || *value > INT_MAX || !range.contains(static_cast<double>(*value)))
        throw NumberError(quoted(text) + " is out of range " + range.text());
    return static_cast<int>(*value);
}

bool finiteSpan(const float* values, std::size_t count) {
    if (count == 0) return true;
    const auto [lo, hi] = std::minmax_element(values, values + count);
    if (!std::isfinite(*lo) || !std::isfinite(*hi)) return false;
    return std::isfinite(*hi - *lo);
}

} // namespace platform
