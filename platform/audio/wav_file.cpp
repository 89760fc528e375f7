// 16-bit PCM WAV out in one call; see wav_file.h.
#include "platform/audio/wav_file.h"

#include "platform/audio/wav_writer.h"

namespace platform {

bool WavFile::write(const std::filesystem::path& file, const std::vector<float>& samples, int channels,
                    int sampleRate) {
    WavWriter out(file, channels, sampleRate);
    out.append(samples.data(), samples.size());
    return out.finish();
}

} // namespace platform
