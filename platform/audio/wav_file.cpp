// 16-bit PCM WAV out; see wav_file.h.
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace platform {

namespace {
// Writes interleaved float samples as a WAV file: a 44-byte header, then the samples as 16-bit
// integers. put16 and put32 split values into bytes by shifting, low byte first as the format
// demands, so the output does not depend on the machine's byte order.
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
} // namespace

bool WavFile::write(const std::filesystem::path& file, const std::vector<float>& samples, int channels,
                    int sampleRate) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // This size counts what follows the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    std::vector<char> pcm(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes first so the result fits 16 bits: 1.5 becomes 32767, -1 becomes -32767.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        pcm[2 * i] = static_cast<char>(static_cast<std::uint16_t>(v) & 0xff);
        pcm[2 * i + 1] = static_cast<char>(static_cast<std::uint16_t>(v) >> 8);
    }
    out.write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    return static_cast<bool>(out);
}

} // namespace platform
