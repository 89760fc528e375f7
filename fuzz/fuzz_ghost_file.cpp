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
        if (track->poses().size() != track->samples() * track->paths().size() * GhostTrack::valuesPerPose) __builtin_trap();
        // What it read writes back to a file that reads the same.
        std::string again;
        const std::string encoded = GhostFile::encode(*track, "kestra_JS", "SportBike");
        const auto back = GhostFile::decode(encoded, "kestra_JS", "SportBike", 0.02f, again);
        if (!back || back->poses() != track->poses()) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    if (const auto record = TrialRecord::decode(bytes)) {
        const auto back = TrialRecord::decode(record->encode());
        if (!back || back->bestTime.has_value() != record->bestTime.has_value()) __builtin_trap();
    }
    return 0;
}
