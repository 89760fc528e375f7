// Synthesised clips; see clip_synth.h.
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace platform {

namespace {

// Renders sounds as sample buffers from recipes and engine descriptions. Each public function that
// makes a clip fixes its length first, then hands the clip a function that fills it, capturing the
// recipe by value so that it may outlive the caller's. Noise comes from fixed or derived seeds, so
// the same input gives the same sound. Loops run their filters round the buffer until the end
// meets the start, while one-shots start with filters at rest and are brought down to silence.
// Levelling to ClipSynth::peak comes after the mixing, so gains inside a clip are only relative.
constexpr float kPi = 3.14159265358979f;
constexpr float kRate = static_cast<float>(ClipSynth::sampleRate);

// Our own generator, so a clip is the same on every standard library.
class Noise {
public:
    // A state of 0 would stay 0 under shifts and xors, so seed 0 becomes 1.
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float next() { // -1 .. 1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by half the 32-bit range gives 0 to 2, then shifts it: a state of 2147483648
        // comes out as 0.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Band-pass with 0 dB at its centre (the cookbook form).
class Resonator {
public:
    // A higher `q` gives a narrower band that rings longer: 950 Hz at q 12 passes a band about 79
    // Hz wide. `q` must not be 0.
    Resonator(float frequency, float q) {
        const float w = 2.0f * kPi * frequency / kRate;
        const float alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        b0_ = alpha / a0;
        a1_ = -2.0f * std::cos(w) / a0;
        a2_ = (1.0f - alpha) / a0;
    }
    float process(float x) {
        // The middle input coefficient of this band-pass is 0 and the last is minus the first, so
        // one stored value serves both.
        const float y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    float b0_, a1_, a2_;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class OnePoleLowPass {
public:
    // The step towards the input lies between 0 and 1 and grows with the cutoff; a cutoff of 0
    // would leave the output at 0.
    explicit OnePoleLowPass(float cutoff) : k_(1.0f - std::exp(-2.0f * kPi * cutoff / kRate)) {}
    float process(float x) { return y_ += k_ * (x - y_); }

private:
    float k_;
    float y_ = 0.0f;
};

// One exhaust pressure pulse: a sharp rise, a decay and a little undershoot, plus
// combustion noise, added into `out` at `at` samples (wrapping when `wrap`).
void addPulse(std::vector<float>& out, double at, float amplitude, float width, float roughness, Noise& noise, bool wrap) {
    // After six widths the decay has fallen to about 0.0025, so cutting the pulse there is not
    // heard.
    const int length = static_cast<int>(width * 6.0f * kRate);
    const auto n = static_cast<long>(out.size());
    // Keeping the fraction places a pulse between samples, so firings stay evenly spaced. For `at`
    // = 100.25, sample 100 lies before the pulse and is skipped, and sample 101 is 0.75 of a
    // sample into it.
    const double frac = at - std::floor(at);
    const long start = static_cast<long>(std::floor(at));
    for (int i = 0; i < length; ++i) {
        const float t = (static_cast<float>(i) - static_cast<float>(frac)) / kRate;
        if (t < 0.0f) continue;
        const float x = t / width;
        // The exhaust valve opens fast (a sharp front, rich in harmonics) and the pressure bleeds away.
        const float shape = (1.0f - std::exp(-t / 0.00012f)) * std::exp(-x) - 0.3f * std::exp(-(x - 2.5f) * (x - 2.5f));
        // The noise dies away more slowly than the pressure, so the tail of a pulse is rougher
        // than its front.
        const float grit = roughness * noise.next() * std::exp(-x * 0.7f);
        long index = start + i;
        // Wrapping carries a tail past the end onto the start of the loop; otherwise it is cut
        // off. `at` must not be negative, because the remainder would be negative too.
        if (wrap) index %= n;
        else if (index >= n) break;
        out[static_cast<std::size_t>(index)] += amplitude * (shape + grit);
    }
}

// Turns bare pulses into an exhaust note: resonators side by side, plus a little of the low end
// for weight. The filters remember earlier samples, so each clip needs its own Voicing, fed in
// time order.
struct Voicing {
    std::vector<Resonator> resonators;
    std::vector<float> gains;
    OnePoleLowPass body{180.0f};
    explicit Voicing(const EngineCharacter& e) {
        for (const auto& r : e.exhaust) {
            resonators.emplace_back(r.frequency, r.q);
            gains.push_back(r.gain);
        }
    }
    float process(float x) {
        float y = 0.15f * body.process(x);
        for (std::size_t i = 0; i < resonators.size(); ++i) y += gains[i] * resonators[i].process(x);
        return y;
    }
};

// Centres, saturates, then scales to the common peak. The mean goes first because an offset would
// push one side of the wave harder into tanh. The amount of growl depends on the level coming in,
// so changing gains before this call also changes the tone. Silence is left as it is, which avoids
// a division by 0.
void finish(std::vector<float>& s) {
    double mean = 0.0;
    for (float v : s) mean += v;
    mean /= std::max<std::size_t>(s.size(), 1);
    float maxAbs = 0.0f;
    for (float& v : s) {
        v = std::tanh(2.5f * (v - static_cast<float>(mean))); // a little exhaust growl
        maxAbs = std::max(maxAbs, std::abs(v));
    }
    if (maxAbs > 0.0f) {
        for (float& v : s) v *= ClipSynth::peak / maxAbs;
    }
}

// Ramps the ends in and out over `seconds` (one-shots, not loops).
void fadeEnds(std::vector<float>& s, float in, float out) {
    const auto n = s.size();
    // A fade of 0 seconds gives a count of 0, so its loop never runs and nothing is divided by 0.
    // With a fade, the outermost sample becomes exactly 0.
    const auto fin = static_cast<std::size_t>(in * kRate), fout = static_cast<std::size_t>(out * kRate);
    for (std::size_t i = 0; i < std::min(fin, n); ++i) s[i] *= static_cast<float>(i) / static_cast<float>(fin);
    for (std::size_t i = 0; i < std::min(fout, n); ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fout);
}

// Scales to the common peak, without colouring (tones and strikes keep their shape).
void normalize(std::vector<float>& s) {
    float maxAbs = 0.0f;
    for (float v : s) maxAbs = std::max(maxAbs, std::abs(v));
    if (maxAbs > 0.0f) {
        for (float& v : s) v *= ClipSynth::peak / maxAbs;
    }
}

// Runs `filter` over a periodic signal until its state repeats with the loop, so the
// output joins its own start without a seam; returns the last pass.
template <typename Filter> std::vector<float> circular(const std::vector<float>& in, Filter& filter) {
    std::vector<float> out(in.size());
    // Gives the filter at least half a second to settle before the pass that is kept. The loop
    // below includes `passes` itself, so a 2 second buffer gives 1 + 1 = 2 here and is run three
    // times.
    const int passes = 1 + static_cast<int>(std::ceil(0.5 * kRate / static_cast<double>(std::max<std::size_t>(in.size(), 1))));
    for (int pass = 0; pass <= passes; ++pass) {
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter.process(in[i]);
    }
    return out;
}

// A whole number (at least one) of cycles of `hz` in `seconds`, as a frequency.
float fitted(float hz, float seconds) { return std::max(1.0f, std::round(hz * seconds)) / seconds; }

// Resonators side by side, weighted and summed. With no bands the result is silence, not the input
// passed through.
struct BandBank {
    std::vector<Resonator> resonators;
    std::vector<float> gains;
    explicit BandBank(const std::vector<ClipBand>& bands) {
        for (const ClipBand& b : bands) {
            resonators.emplace_back(b.frequency, b.q);
            gains.push_back(b.gain);
        }
    }
    float process(float x) {
        float y = 0.0f;
        for (std::size_t i = 0; i < resonators.size(); ++i) y += gains[i] * resonators[i].process(x);
        return y;
    }
};


// Firing angles are crank degrees within one four-stroke cycle of 720. The four fires every 180
// degrees; the twin's gaps are 405 and then 315, which makes its beat uneven. Pulse widths are in
// seconds, so they do not shrink as the engine speeds up.
std::vector<EngineCharacter> makeCharacters() {
    std::vector<EngineCharacter> c(3);
    c[0].name = "single";
    c[0].firingAngles = {0.0f};
    c[0].idleRpm = 1600.0f;
    c[0].highRpm = 9500.0f;
    c[0].exhaust = {{95.0f, 2.5f, 0.4f}, {260.0f, 4.0f, 0.8f}, {720.0f, 5.0f, 0.8f}, {1900.0f, 6.0f, 0.5f}};
    c[0].pulseWidth = 0.0018f;
    c[0].roughness = 0.35f;
    c[1].name = "four";
    c[1].firingAngles = {0.0f, 180.0f, 360.0f, 540.0f};
    c[1].idleRpm = 1900.0f;
    c[1].highRpm = 10500.0f;
    c[1].exhaust = {{170.0f, 3.0f, 0.4f}, {480.0f, 4.0f, 0.8f}, {1300.0f, 5.0f, 0.8f}, {3100.0f, 6.0f, 0.5f}};
    c[1].pulseWidth = 0.0011f;
    c[1].roughness = 0.2f;
    c[2].name = "twin";
    c[2].firingAngles = {0.0f, 405.0f}; // 45-degree V: the beat that gives a twin its lope
    c[2].idleRpm = 950.0f;
    c[2].highRpm = 5500.0f;
    c[2].exhaust = {{70.0f, 2.0f, 0.4f}, {190.0f, 3.5f, 0.8f}, {540.0f, 4.5f, 0.7f}, {1500.0f, 6.0f, 0.4f}};
    c[2].pulseWidth = 0.0024f;
    c[2].roughness = 0.3f;
    return c;
}

const std::vector<EngineCharacter>& characters() {
    // Built on the first call, because clips are registered while the program's static objects are
    // still being set up, when a plain global table might not exist yet. References into it stay
    // valid from then on.
    static const std::vector<EngineCharacter> all = makeCharacters();
    return all;
}

} // namespace

// The name must match exactly; an unknown one throws rather than falling back to another engine.
const EngineCharacter& ClipSynth::character(const std::string& name) {
    for (const EngineCharacter& c : characters()) {
        if (c.name == name) return c;
    }
    throw std::invalid_argument("no engine character '" + name + "'");
}

std::vector<std::string> ClipSynth::characterNames() {
    std::vector<std::string> out;
    for (const EngineCharacter& c : characters()) out.push_back(c.name);
    return out;
}

// Lays the firings round the buffer, rings them through the exhaust and levels the result.
// `seconds` is only a wish, since the length follows from whole cycles; `rpm` must be above 0.
Asset<AudioClip> ClipSynth::engineLoop(const EngineCharacter& engine, float rpm, float seconds, std::string name,
                                        float level) {
    // A whole number of four-stroke cycles (two turns each) fills the loop exactly.
    const double cycle = 120.0 / rpm;
    // At 1600 rpm a cycle lasts 0.075 s, so one second asks for 13.33 cycles and gets 13, a loop
    // of 0.975 s. A very short request still gets one cycle.
    const int cycles = std::max(1, static_cast<int>(std::lround(seconds / cycle)));
    const auto length = static_cast<std::size_t>(std::lround(cycles * cycle * kRate));
    // Taken back from the rounded length, so the last cycle ends exactly at the loop point and not
    // a fraction of a sample off.
    const double samplesPerCycle = static_cast<double>(length) / cycles;
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        std::vector<float> pulses(length, 0.0f);
        Noise noise(0x5eed0000u + static_cast<std::uint32_t>(rpm));
        for (int k = 0; k < cycles; ++k) {
            for (float angle : engine.firingAngles) {
                // Each firing a little stronger or weaker than the last, as real ones are.
                const float amplitude = 1.0f + 0.3f * engine.roughness * noise.next();
                // An angle of 180 lands a quarter of the way into its cycle. Wrapping lets the
                // last firing's tail sound over the start of the loop.
                addPulse(pulses, (k + angle / 720.0) * samplesPerCycle, amplitude, engine.pulseWidth, engine.roughness, noise, true);
            }
        }
        // The resonators ring across the loop point: run them over the periodic input until
        // they settle and keep the last pass, which joins its own start without a seam.
        Voicing voicing(engine);
        std::vector<float> out(length);
        const int passes = 1 + static_cast<int>(std::ceil(0.5 * kRate / static_cast<double>(length)));
        for (int pass = 0; pass <= passes; ++pass) {
            for (std::size_t i = 0; i < length; ++i) out[i] = voicing.process(pulses[i]);
        }
        finish(out);
        // Must follow finish, which would scale any earlier level change back to the common peak.
        for (float& v : out) v *= level;
        return out;
    });
}

// Follows the crank angle sample by sample through a changing speed and drops a pulse wherever a
// cylinder fires, then adds the starter motor.
Asset<AudioClip> ClipSynth::engineStart(const EngineCharacter& engine, std::string name) {
    const float seconds = 1.1f;
    const auto length = static_cast<std::size_t>(seconds * kRate);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        std::vector<float> pulses(length, 0.0f);
        Noise noise(0x57a27u);
        // Cranking: the starter turns the engine at ~300 rpm for 0.35 s, then it catches,
        // flares past idle and settles back.
        auto rpmAt = [&](float t) {
            // For an idle of 1600 the speed climbs from 300 to 3040 at 0.55 s, then sinks back;
            // 0.15 s later it is about 2130.
            if (t < 0.35f) return 300.0f;
            const float flare = engine.idleRpm * 1.9f;
            if (t < 0.55f) return 300.0f + (flare - 300.0f) * (t - 0.35f) / 0.2f;
            return engine.idleRpm + (flare - engine.idleRpm) * std::exp(-(t - 0.55f) / 0.15f);
        };
        double phase = 0.0; // crank degrees
        std::vector<float> starter(length, 0.0f);
        OnePoleLowPass rattle(900.0f); // the starter's gear noise, muffled by the crankcase
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float rpm = rpmAt(t);
            // One turn a minute is 6 degrees a second, so cranking at 300 rpm covers 1800 degrees
            // a second, or a cycle in 0.4 s.
            const double next = phase + rpm * 6.0 / kRate; // degrees per sample
            // Before this the pulses are only weak puffs of compression.
            const bool firing = t >= 0.33f;
            for (float angle : engine.firingAngles) {
                // A firing when the cycle passes this cylinder's angle.
                const double a = std::fmod(phase - angle + 7200.0, 720.0);
                // `a` is how far the crank has turned since this cylinder's angle last came round;
                // adding 7200 keeps it positive while the phase is still below the angle. Reaching
                // 720 within this sample means a firing. A step is a tiny part of a cycle, so a
                // cylinder fires at most once a sample.
                const double b = a + (next - phase);
                if (b >= 720.0) {
                    addPulse(pulses, static_cast<double>(i), firing ? 1.0f : 0.15f, engine.pulseWidth, engine.roughness,
                             noise, false);
                }
            }
            phase = next;
            // The starter motor's whine and gear rattle fade as the engine takes over.
            const float starterLevel = t < 0.45f ? 0.12f : 0.12f * std::exp(-(t - 0.45f) / 0.05f);
            // The whine throbs 25 times a second between 0.2 and 1 of its strength.
            starter[i] = starterLevel * (std::sin(2.0f * kPi * 420.0f * t) * (0.6f + 0.4f * std::sin(2.0f * kPi * 25.0f * t)) +
                                         0.8f * rattle.process(noise.next()));
        }
        Voicing voicing(engine);
        std::vector<float> out(length);
        // A separate pass, since pulses reach into samples ahead of the one that started them. The
        // starter is added after the exhaust filters, so it does not ring through the pipe.
        for (std::size_t i = 0; i < length; ++i) out[i] = voicing.process(pulses[i]) + starter[i];
        finish(out);
        // Fading comes last: finish subtracts the mean, which would lift faded ends off zero
        // again.
        fadeEnds(out, 0.005f, 0.15f);
        return out;
    });
}

Asset<AudioClip> ClipSynth::skid(std::string name) {
    const float seconds = 1.4f;
    const auto length = static_cast<std::size_t>(seconds * kRate);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        std::vector<float> out(length);
        Noise noise(0x5c1du);
        Resonator scrub(1700.0f, 1.5f), squeal(950.0f, 12.0f);
        double phase = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The rubber's squeal wanders in pitch as the grip comes and goes.
            const float f = 950.0f + 60.0f * std::sin(2.0f * kPi * 3.1f * t) + 25.0f * std::sin(2.0f * kPi * 7.7f * t);
            // The phase is summed step by step because the pitch moves, between 865 and 1035 Hz;
            // multiplying the current pitch by the time would make the wave jump.
            phase += 2.0 * kPi * f / kRate;
            const float n = noise.next();
            const float tone = static_cast<float>(std::sin(phase) + 0.35 * std::sin(2.0 * phase));
            // The narrow resonator turns noise into a slow, irregular wobble of the tone's
            // loudness, and the same noise through the wide one is the scrubbing beneath it.
            out[i] = 0.55f * tone * (0.7f + 0.3f * squeal.process(n) * 4.0f) + 0.9f * scrub.process(n);
        }
        finish(out);
        fadeEnds(out, 0.03f, 0.35f);
        return out;
    });
}

// Colours noise, scatters grains over it, swells it, evens out its peaks and trims the top. Each
// step treats the buffer as a ring, so the loop point stays hidden.
Asset<AudioClip> ClipSynth::noiseLoop(const NoiseLoopRecipe& r, std::string name) {
    const auto length = static_cast<std::size_t>(std::lround(r.seconds * kRate));
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        Noise noise(r.seed);
        std::vector<float> white(length);
        // Drawn in full beforehand, so every filter pass sees the same noise; fresh noise on each
        // pass would never settle into a loop.
        for (float& v : white) v = noise.next();
        struct Colour {
            OnePoleLowPass low;
            OnePoleLowPass lower;
            BandBank bank;
            float rumbleGain;
            // Two low-passes in a row fall off twice as steeply as one, which keeps the rumble out
            // of the bands above.
            float process(float x) { return rumbleGain * lower.process(low.process(x)) + bank.process(x); }
        } colour{OnePoleLowPass(r.rumbleCutoff), OnePoleLowPass(r.rumbleCutoff), BandBank(r.bands), r.rumbleGain};
        std::vector<float> out = circular(white, colour);

        // Grains: short clicks rung through their own bands, placed round the loop.
        if (r.grainRate > 0.0f && r.grainGain > 0.0f) {
            std::vector<float> grains(length, 0.0f);
            // A rate of 260 over 2 seconds makes 520 grains.
            const int count = static_cast<int>(std::lround(r.grainRate * r.seconds));
            const int grainSamples = std::max(1, static_cast<int>(r.grainLength * kRate));
            for (int g = 0; g < count; ++g) {
                // Maps -1 .. 1 onto the first to the last sample, so a grain starts inside the
                // buffer; its tail wraps below.
                const auto at = static_cast<std::size_t>((0.5f + 0.5f * noise.next()) * static_cast<float>(length - 1));
                const float amplitude = 0.5f + 0.5f * std::abs(noise.next());
                for (int i = 0; i < grainSamples; ++i) {
                    grains[(at + static_cast<std::size_t>(i)) % length] +=
                        amplitude * noise.next() * std::exp(-static_cast<float>(i) / (0.3f * static_cast<float>(grainSamples)));
                }
            }
            // An empty bank would silence the grains, so a single band at 2000 Hz takes its place.
            BandBank ring(r.grainBands.empty() ? std::vector<ClipBand>{{2000.0f, 1.0f, 1.0f}} : r.grainBands);
            const std::vector<float> rung = circular(grains, ring);
            for (std::size_t i = 0; i < length; ++i) out[i] += r.grainGain * rung[i];
        }

        // The slow swell, a whole number of times round the loop.
        const float swell = fitted(r.swellRate, r.seconds);
        // The gain moves between 1 and 1 - swellDepth: a depth of 0.35 dips to 0.65. A rate of 0.5
        // in a 4 second loop makes two full swells.
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[i] *= 1.0f - r.swellDepth * 0.5f * (1.0f + std::sin(2.0f * kPi * swell * t));
        }
        // Noise has rare tall peaks; rounding them off lets the body of the sound stand at the
        // common peak instead of a few spikes.
        const double level = std::max(1e-9, [&] {
            double sum = 0.0;
            for (float v : out) sum += double(v) * v;
            return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(length, 1)));
        }());
        // Dividing by the average level makes `drive` mean the same for every recipe, whatever its
        // gains. At drive 1.5 a sample at that level becomes 0.905, while one three times as tall
        // only reaches about 1. The floor on the level keeps silence from dividing by 0.
        for (float& v : out) v = std::tanh(r.drive * v / static_cast<float>(level));
        if (r.topCutoff > 0.0f) {
            struct TwoPole {
                OnePoleLowPass a, b;
                float process(float x) { return b.process(a.process(x)); }
            } top{OnePoleLowPass(r.topCutoff), OnePoleLowPass(r.topCutoff)};
            // Comes after tanh, which adds new high frequencies that this filter has to catch; 0
            // leaves them in.
            out = circular(out, top);
        }
        normalize(out);
        return out;
    });
}

// Sums a falling body tone, steady ringing partials and a burst of coloured noise, each with its
// own decay. The small minimums allow a decay or attack of 0 in a recipe.
Asset<AudioClip> ClipSynth::strike(const StrikeRecipe& r, std::string name) {
    const auto length = static_cast<std::size_t>(r.seconds * kRate);
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        std::vector<float> out(length, 0.0f);
        Noise noise(r.seed);
        BandBank colour(r.noiseBands);
        double bodyPhase = 0.0;
        for (std::size_t i = 0; i < length; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Pitch and loudness of the body fall together. From 110 to 52 Hz with a decay of
            // 0.12, the pitch is about 73 Hz after 0.12 s.
            const float bodyHz = r.bodyTo + (r.bodyFrom - r.bodyTo) * std::exp(-t / std::max(r.bodyDecay, 1e-4f));
            bodyPhase += 2.0 * kPi * bodyHz / kRate;
            float y = r.bodyGain * std::exp(-t / std::max(r.bodyDecay, 1e-4f)) * static_cast<float>(std::sin(bodyPhase));
            for (const StrikeRecipe::Partial& p : r.ring) {
                y += p.gain * std::exp(-t / std::max(p.decay, 1e-4f)) * std::sin(2.0f * kPi * p.frequency * t);
            }
            y += r.noiseGain * std::exp(-t / std::max(r.noiseDecay, 1e-4f)) * colour.process(noise.next());
            // The attack ramps from 0 and then holds at 1: with 0.002 s, the level is half at
            // 0.001 s.
            out[i] = y * std::min(1.0f, t / std::max(r.attack, 1e-5f));
        }
        normalize(out);
        // There is no fade in, as the attack has shaped the start. The fade out is 0.02 s, or a
        // fifth of a clip shorter than 0.1 s.
        fadeEnds(out, 0.0f, std::min(0.02f, 0.2f * r.seconds));
        return out;
    });
}

Asset<AudioClip> ClipSynth::tones(const ToneRecipe& r, std::string name) {
    float seconds = 0.0f;
    for (const ToneRecipe::Note& n : r.notes) seconds = std::max(seconds, n.at + n.length);
    // The clip ends with the note that ends last, not the last in the list. The extra sample keeps
    // the buffer from being empty when there are no notes.
    const auto length = static_cast<std::size_t>(std::ceil(seconds * kRate)) + 1;
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        std::vector<float> out(length, 0.0f);
        for (const ToneRecipe::Note& n : r.notes) {
            const auto from = static_cast<std::size_t>(n.at * kRate);
            const auto count = static_cast<std::size_t>(n.length * kRate);
            double phase = 0.0;
            for (std::size_t i = 0; i < count && from + i < length; ++i) {
                const float t = static_cast<float>(i) / kRate;
                const float u = t / n.length;
                // The pitch glides evenly over the note: from 520 to 880 Hz it passes 700 halfway.
                phase += 2.0 * kPi * (n.from + (n.to - n.from) * u) / kRate;
                // Soft attack, then a decay or a hold, and a release over the last third.
                float envelope = std::min(1.0f, t / std::max(r.attack, 1e-4f));
                // A decay of 0 means the note holds until its release.
                if (r.decay > 0.0f) envelope *= std::exp(-t / r.decay);
                // Half a cosine takes the level from 1 to 0 without a corner; at u = 0.83 it is
                // 0.5.
                if (u > 0.66f) envelope *= 0.5f * (1.0f + std::cos(kPi * (u - 0.66f) / 0.34f));
                float y = 0.0f, g = 1.0f;
                for (float m : r.partials) {
                    // Partials multiply the running phase, so they glide with the note. With a
                    // falloff of 0.4 their gains run 1, 0.4, 0.16.
                    y += g * static_cast<float>(std::sin(phase * m));
                    g *= r.partialFalloff;
                }
                // Notes may overlap and simply add up; normalize brings the sum back to the peak.
                out[from + i] += n.gain * envelope * y;
            }
        }
        normalize(out);
        return out;
    });
}

Asset<AudioClip> ClipSynth::pad(const PadRecipe& r, std::string name) {
    const auto length = static_cast<std::size_t>(std::lround(r.seconds * kRate));
    return std::make_shared<AudioClip>(std::move(name), sampleRate, length, [=] {
        // Measured from the rounded sample count, so the fitted cycles close on the real end of
        // the buffer.
        const float loop = static_cast<float>(length) / kRate;
        Noise noise(r.seed);
        std::vector<float> white(length);
        for (float& v : white) v = noise.next();
        BandBank airBank(r.air);
        std::vector<float> out = circular(white, airBank);
        for (std::size_t v = 0; v < r.voices.size(); ++v) {
            const PadRecipe::Voice& voice = r.voices[v];
            // Over 8 seconds 164.81 Hz would make 1318.48 cycles; it is nudged to 1318, or 164.75
            // Hz, so the sine meets its own start.
            const float hz = fitted(voice.frequency, loop), swell = fitted(voice.swellRate, loop);
            // Spreads the swells evenly round a turn, 72 degrees apart for five voices, so they do
            // not all rise together.
            const float offset = 2.0f * kPi * static_cast<float>(v) / static_cast<float>(r.voices.size());
            for (std::size_t i = 0; i < length; ++i) {
                const float t = static_cast<float>(i) / kRate;
                const float level = 0.6f + 0.4f * std::sin(2.0f * kPi * swell * t + offset);
                out[i] += voice.gain * level * std::sin(2.0f * kPi * hz * t);
            }
        }
        normalize(out);
        return out;
    });
}

} // namespace platform
