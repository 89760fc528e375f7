// WavWriter: a 16-bit PCM WAV file written as the samples come (`--audio-out`), so a long
// recording costs no memory beyond one frame's samples. The file appears under its name only
// when finish() succeeds (an AtomicFile), so a killed run leaves an earlier recording alone.
// Past the 4 GiB a RIFF header can count (about 6 hours of 48 kHz stereo) the header becomes
// RF64's, which holds 64-bit sizes in the "ds64" chunk reserved at the start.
#pragma once

#include "platform/core/atomic_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

class WavWriter {
public:
    WavWriter(const std::filesystem::path& file, int channels, int sampleRate);

    // Interleaved by channel, in [-1, 1] (beyond is clipped).
    bool append(const float* samples, std::size_t count);
    // Completes the header and puts the file in place; false with error() on any failure.
    bool finish();

    bool ok() const { return file_.ok(); }
    const std::string& error() const { return file_.error(); }
    std::uint64_t dataBytes() const { return dataBytes_; }

    static constexpr std::uint64_t headerBytes = 80; // RIFF + ds64/JUNK + fmt + data headers
    // The largest data a plain RIFF header can count; tests lower it to try the RF64 header.
    std::uint64_t riffLimit = 0xFFFFFFFFull - headerBytes;

private:
    AtomicFile file_;
    int channels_;
    int sampleRate_;
    std::uint64_t dataBytes_ = 0;
    std::vector<char> pcm_;
};

} // namespace platform
