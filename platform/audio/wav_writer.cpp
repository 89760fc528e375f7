// Streaming WAV out; see wav_writer.h.
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Streams float samples into a 16-bit WAV file whose sizes are known only at the end. The
// constructor writes a header with a data size of 0, append() converts and adds samples, and
// finish() overwrites the header with the real sizes and commits the file. The put functions write
// the low byte first, whatever the machine's own order, as WAV requires.
void put16(char* at, std::uint16_t v) {
    at[0] = static_cast<char>(v & 0xff);
    at[1] = static_cast<char>(v >> 8);
}
void put32(char* at, std::uint32_t v) {
    put16(at, static_cast<std::uint16_t>(v & 0xffff));
    put16(at + 2, static_cast<std::uint16_t>(v >> 16));
}
void put64(char* at, std::uint64_t v) {
    put32(at, static_cast<std::uint32_t>(v & 0xffffffffu));
    put32(at + 4, static_cast<std::uint32_t>(v >> 32));
}

// RIFF (12) + JUNK or ds64 (8 + 28) + fmt (8 + 16) + data header (8) = 80 bytes.
void header(char* h, int channels, int sampleRate, std::uint64_t dataBytes, bool rf64) {
    std::memset(h, 0, WavWriter::headerBytes);
    // Leaves out the 8 bytes of the tag and of this size itself: 1000 data bytes give 80 - 8 +
    // 1000 = 1072.
    const std::uint64_t riffSize = WavWriter::headerBytes - 8 + dataBytes;
    std::memcpy(h, rf64 ? "RF64" : "RIFF", 4);
    put32(h + 4, rf64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(riffSize));
    std::memcpy(h + 8, "WAVE", 4);
    // A plain file carries the reserved space as a JUNK chunk that readers skip.
    std::memcpy(h + 12, rf64 ? "ds64" : "JUNK", 4);
    put32(h + 16, 28);
    if (rf64) {
        put64(h + 20, riffSize);
        put64(h + 28, dataBytes);
        put64(h + 36, dataBytes / (2 * static_cast<std::uint64_t>(channels))); // sample frames
        // h + 44: table length 0
    }
    std::memcpy(h + 48, "fmt ", 4);
    put32(h + 52, 16);
    put16(h + 56, 1); // PCM
    put16(h + 58, static_cast<std::uint16_t>(channels));
    put32(h + 60, static_cast<std::uint32_t>(sampleRate));
    put32(h + 64, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(h + 68, static_cast<std::uint16_t>(channels * 2));
    put16(h + 70, 16);
    std::memcpy(h + 72, "data", 4);
    put32(h + 76, rf64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(dataBytes));
}

} // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int channels, int sampleRate)
    : file_(file), channels_(channels), sampleRate_(sampleRate) {
    char h[headerBytes];
    header(h, channels_, sampleRate_, 0, false);
    file_.write(h, sizeof h);
}

bool WavWriter::append(const float* samples, std::size_t count) {
    pcm_.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Clamped before scaling so the result fits 16 bits: 2.0 gives 32767, -1.0 gives -32767,
        // and 0.5 gives 16384 because halves round away from zero.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        put16(pcm_.data() + 2 * i, static_cast<std::uint16_t>(v));
    }
    if (!file_.write(pcm_.data(), pcm_.size())) return false;
    dataBytes_ += pcm_.size();
    return true;
}

bool WavWriter::finish() {
    char h[headerBytes];
    // Both header forms are 80 bytes long, so the switch to RF64 moves no samples.
    header(h, channels_, sampleRate_, dataBytes_, dataBytes_ > riffLimit);
    // A failure here is kept by file_, and commit() then returns false.
    file_.writeAt(0, h, sizeof h);
    return file_.commit();
}

} // namespace platform
