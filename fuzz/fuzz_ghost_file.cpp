// Any bytes as a ghost file, and as a stored record: the readers give a track (whose sizes
// agree with its header) or a record, or refuse with a reason; they never crash or read past
// the bytes given.
#include "challenge/GhostFile.h"
#include "challenge/TrialRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto track = GhostFile::decode(bytes, "kestra_JS", "SportBike", 0.02f, error)) {
        // Every sample holds a pose for each path: the last value of the last sample is read
        // (the address sanitizer stops a read past what the track holds).
        if (track->samples() > 0 && !track->paths().empty()) {
            const std::size_t last = track->paths().size() * GhostTrack::valuesPerPose - 1;
            [[maybe_unused]] volatile std::int16_t value = track->pose(track->samples() - 1)[last];
        }
        // What it read writes back to a file that reads the same.
        std::string again;
        const std::string encoded = GhostFile::encode(*track, "kestra_JS", "SportBike");
        const auto back = GhostFile::decode(encoded, "kestra_JS", "SportBike", 0.02f, again);
        if (!back || !back->samePoses(*track) || back->samples() != track->samples()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (const auto record = TrialRecord::decode(bytes)) {
        const auto back = TrialRecord::decode(record->encode());
        if (!back || back->bestTime.has_value() != record->bestTime.has_value()) __builtin_trap();
    }
    return 0;
}
