// The one reader of outside numbers: what it accepts, what it refuses, and curves whose keys are
// each finite but would not evaluate so.
#include "platform/math/animation_curve.h"
#include "platform/math/checked_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

using namespace platform;

TEST(CheckedNumber, ReadsOnlyWholeFiniteDecimals) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0.0},        {"+2.5", 2.5},      {"-0.125", -0.125}, {"1e3", 1000.0}, {".5", 0.5}, {"5.", 5.0},
        {"1e-400", 0.0}, // an underflow is a tiny number, not an error
        {"", std::nullopt},     {"+", std::nullopt},    {"-", std::nullopt},    {".", std::nullopt},
        {"nan", std::nullopt},  {"-inf", std::nullopt}, {"infinity", std::nullopt},
        {"0x1p3", std::nullopt}, {"1e400", std::nullopt}, {"1e", std::nullopt}, {"1.5s", std::nullopt},
        {" 1", std::nullopt},   {"1 ", std::nullopt},   {"++1", std::nullopt},  {"+-1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << "'" << c.text << "'";
}

TEST(CheckedNumber, FloatsMustFitFloatRangeAndTheirOwnRange) {
    EXPECT_FLOAT_EQ(checkedFloat("3.5"), 3.5f);
    EXPECT_FLOAT_EQ(checkedFloat(-3e38), -3e38f);
    // Finite as doubles, infinite as floats.
    EXPECT_THROW(checkedFloat("1e39"), NumberError);
    EXPECT_THROW(checkedFloat(1e300), NumberError);
    EXPECT_THROW(checkedFloat(std::nan("")), NumberError);
    const ValueRange nonNegative{0.0, 100.0};
    EXPECT_THROW(checkedFloat("-0.5", nonNegative), NumberError);
    EXPECT_THROW(checkedFloat(100.5, nonNegative), NumberError);
    EXPECT_FLOAT_EQ(checkedFloat("100", nonNegative), 100.0f);
    const ValueRange positive{0.0, 10.0, true};
    EXPECT_THROW(checkedDouble("0", positive), NumberError);
    EXPECT_DOUBLE_EQ(checkedDouble("1e-9", positive), 1e-9);
}

TEST(CheckedNumber, IntegersAreWholeAndInRange) {
    EXPECT_EQ(checkedInt("+7", anyFloat), 7);
    EXPECT_EQ(checkedInt("-2147483648", anyFloat), -2147483648);
    for (const char* bad : {"2147483648", "1.0", "1e2", "0x10", "", "nan", "7 "})
        EXPECT_THROW(checkedInt(bad, anyFloat), NumberError) << bad;
    EXPECT_THROW(checkedInt("-1", ValueRange{0, 5}), NumberError);
}

TEST(CheckedNumber, SpansMustStayFinite) {
    const float near[] = {-1e30f, 2e30f};
    const float apart[] = {-3e38f, 3e38f};
    EXPECT_TRUE(finiteSpan(near, 2));
    EXPECT_FALSE(finiteSpan(apart, 2));
}

TEST(CheckedNumber, CurvesWhoseKeysAreFiniteButTooFarApartAreFlagged) {
    struct Case {
        AnimationCurve curve;
        bool finite;
    };
    const Case cases[] = {
        {AnimationCurve({{0, 20, 0, 0}, {100, 1, 0, 0}}), true},
        {AnimationCurve({{0, -1e38f, 0, 0}, {1, 1e38f, 0, 0}}), true},
        // Key times further apart than float range: the segment length is infinite.
        {AnimationCurve({{-3e38f, 0, 0, 0}, {3e38f, 1, 0, 0}}), false},
        // A finite slope over a long segment.
        {AnimationCurve({{0, 0, 0, 1e30f}, {1e10f, 0, 0, 0}}), false},
    };
    // What the flag protects against: that time span evaluates to NaN inside its range.
    EXPECT_TRUE(std::isnan(cases[2].curve.Evaluate(0.0f)));
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.evaluatesFinite(), c.finite);
        if (!c.finite) continue;
        for (float t = c.curve.keys().front().time; t <= c.curve.keys().back().time;
             t += (c.curve.keys().back().time - c.curve.keys().front().time) / 16)
            EXPECT_TRUE(std::isfinite(c.curve.Evaluate(t))) << t;
    }
}
