// Small measurements on rendered sound, shared by the audio and feedback tests.
#pragma once

#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace audio_signal {

inline constexpr float kPi = 3.14159265358979f;

// A mono test clip: a sine of `hz` at `amplitude` lasting `seconds` (0 Hz: silence).
inline platform::Asset<platform::AudioClip> tone(float hz, float seconds, float amplitude = 0.5f, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = amplitude * std::sin(2.0f * kPi * hz * static_cast<float>(i) / static_cast<float>(rate));
    }
    return std::make_shared<platform::AudioClip>("tone" + std::to_string(hz), rate, std::move(s));
}

// Amplitude of the component at `hz` (Goertzel over the whole signal, Hann window).
inline double amplitudeAt(const std::vector<float>& x, double hz, int rate) {
    const double w = 2.0 * 3.141592653589793 * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0, windowSum = 0;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n - 1));
        windowSum += hann;
        const double s0 = x[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

inline double rms(const std::vector<float>& x, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) {
    to = std::min(to, x.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Frequency from upward zero crossings.
inline double zeroCrossingHz(const std::vector<float>& x, int rate) {
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first) : 0.0;
}

// `x` band-limited to [lo, hi] Hz: fourth-order Butterworth high-pass at lo, then
// low-pass at hi (two cookbook sections each).
inline std::vector<float> bandPass(const std::vector<float>& x, int rate, double lo, double hi) {
    struct Biquad {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        Biquad(bool high, double hz, double q, int rate) {
            const double w = 2.0 * 3.141592653589793 * hz / rate, alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
            const double a0 = 1.0 + alpha;
            b0 = (high ? (1.0 + c) : (1.0 - c)) / 2.0 / a0;
            b1 = (high ? -(1.0 + c) : (1.0 - c)) / a0;
            b2 = b0;
            a1 = -2.0 * c / a0;
            a2 = (1.0 - alpha) / a0;
        }
        double process(double v) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Biquad stages[4] = {{true, lo, 0.5412, rate}, {true, lo, 1.3066, rate}, {false, hi, 0.5412, rate}, {false, hi, 1.3066, rate}};
    std::vector<float> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double v = x[i];
        for (Biquad& b : stages) v = b.process(v);
        out[i] = static_cast<float>(v);
    }
    return out;
}

// RMS of `x` over [t0, t1) seconds.
inline double rmsBetween(const std::vector<float>& x, int rate, double t0, double t1) {
    return rms(x, static_cast<std::size_t>(std::max(0.0, t0) * rate), static_cast<std::size_t>(std::max(0.0, t1) * rate));
}

inline double decibels(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// Start times (s) of bursts: where the 5 ms RMS rises above `threshold` after staying below it.
inline std::vector<double> bursts(const std::vector<float>& x, int rate, double threshold) {
    std::vector<double> starts;
    const std::size_t block = static_cast<std::size_t>(rate / 200);
    bool on = false;
    for (std::size_t i = 0; i + block <= x.size(); i += block) {
        const bool loud = rms(x, i, i + block) > threshold;
        if (loud && !on) starts.push_back(static_cast<double>(i) / rate);
        on = loud;
    }
    return starts;
}

} // namespace audio_signal
