// Scalar helpers; see mathf.h.
#include "platform/math/mathf.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace platform::Mathf {

// Clamps, blends, wraps and rounds plain numbers without keeping any state. LerpAngle builds on
// DeltaAngle, which wraps through Repeat, and SpeedKmh rounds through RoundHalfEven.
float Clamp(float value, float min, float max) { return std::min(std::max(value, min), max); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
int Clamp(int value, int min, int max) { return std::min(std::max(value, min), max); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Repeat(float value, float length) {
    float r = value - std::floor(value / length) * length;
    // floor can leave r == length for tiny negative values.
    return r >= length ? 0.0f : std::max(r, 0.0f);
}

float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float WrapAngle360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    // Checked after narrowing, because a double just below 360 can round up to 360 as a float.
    return f >= 360.0f ? 0.0f : f;
}

float RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode; the default is to nearest, ties to even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    float r = std::nearbyint(value);
    // Puts the caller's rounding mode back.
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return r;
}

float SpeedKmh(float metresPerSecond) {
    // 1.24 m/s gives 44.64 tenths, which rounds to 45 and reads 4.5.
    const float tenths = metresPerSecond * 3.6f * 10.0f;
    return RoundHalfEven(tenths) * 0.1f;
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, and never drops below
    // 1e-6, so values near zero can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

} // namespace platform::Mathf
