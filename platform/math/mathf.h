// Scalar helpers with the game's conventions: clamped interpolation, angle
// interpolation the short way round, and the one-decimal km/h speed reading.
#pragma once

namespace platform::Mathf {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);

// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);

// Like Lerp, along the shorter way round the circle: b - a is first brought into (-180, 180].
float LerpAngle(float a, float b, float t);

// value wrapped into [0, length).
float Repeat(float value, float length);

// Shortest signed difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// An angle in degrees brought into [0, 360); values that would round to 360 read as 0.
float WrapAngle360(double degrees);

// Rounds to the nearest integer, exact halves to the even neighbour.
float RoundHalfEven(float value);

// Speed reading in km/h with one decimal: speed (m/s) x 3.6 x 10, rounded half to even,
// x 0.1, all in single precision. Below 0.05 km/h it reads 0.
float SpeedKmh(float metresPerSecond);

bool Approximately(float a, float b);

} // namespace platform::Mathf
