// The one reader of numbers that come from outside the program: input-script lines, button and
// script call arguments, command-line options and the number values of content files. A number
// is accepted only if it is finite, fits the type it is read into and lies in its range, so
// nothing non-finite ever reaches the control hub, a body or a bone. Called by the script
// parser, the operation-argument parser, the field codecs and the clip, controller and product
// readers.
#pragma once

#include <cfloat>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The values a number (or each component of a vector) can take and still make sense, so that a
// mass of 0 or a million-sample terrain is refused where it is read, not met in play.
struct ValueRange {
    double min = 0.0;
    double max = 0.0;
    bool minExcluded = false; // (min, max] instead of [min, max]
    bool contains(double v) const { return (minExcluded ? v > min : v >= min) && v <= max; }
    std::string text() const;
};

// Every finite float.
inline constexpr ValueRange anyFloat{-FLT_MAX, FLT_MAX};

// A number that was refused; the message says what was wrong ("'nan' is not a number",
// "'-1' is out of range [0, 100]") and the caller adds where it was read.
class NumberError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The whole of `text` as a decimal number: an optional sign, digits with an optional point and
// exponent. No spaces, no hexadecimal, no "inf" or "nan"; empty when the text is not such a
// number or its value does not fit a double.
std::optional<double> parseDecimal(std::string_view text);
// The whole of `text` as a decimal integer (optional sign, digits); empty if it is not one.
std::optional<long long> parseWholeNumber(std::string_view text);

// A value already read (from JSON, say) checked as a float: finite, within float range, in
// `range`. Throws NumberError.
float checkedFloat(double value, const ValueRange& range = anyFloat);
// Text read and checked as a float / as a double / as an int in `range`. Throws NumberError.
float checkedFloat(std::string_view text, const ValueRange& range = anyFloat);
double checkedDouble(std::string_view text, const ValueRange& range);
int checkedInt(std::string_view text, const ValueRange& range);

// True when every difference between `values` is a finite float: a curve or clip whose keys are
// each finite but lie further apart than float range would still interpolate to infinity.
bool finiteSpan(const float* values, std::size_t count);

} // namespace platform
