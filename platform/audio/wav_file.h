// WavFile: writes float samples as a 16-bit PCM WAV file (`--audio-out`, tests).
#pragma once

#include <filesystem>
#include <vector>

namespace platform {

class WavFile {
public:
    // `samples` interleaved by channel, in [-1, 1] (beyond is clipped). False when the file
    // cannot be written.
    static bool write(const std::filesystem::path& file, const std::vector<float>& samples, int channels,
                      int sampleRate);
};

} // namespace platform
