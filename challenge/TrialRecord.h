// TrialRecord: the player's bests on one level with one bike: the best time with its
// checkpoint splits, and the stunt bests. Kept as one line of text per level and bike in
// the settings store ("Record.<level>.<bike>"), so each entry is written whole, on its own:
//     v1 time=41.36 splits=10.22,20.40,30.88 wheelie=3.40,41.2 air=1.12,30.5 top=193.1
#pragma once

#include "challenge/StuntMeter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TrialRecord {
    std::optional<double> bestTime; // seconds
    std::vector<double> bestSplits; // seconds at each checkpoint of the best run
    StuntBests stunts;

    // Takes a finished run in: a faster time replaces the best (true), stunt bests grow.
    bool addRun(double time, const std::vector<double>& splits, const StuntBests& runStunts);

    std::string encode() const;
    // Nothing for text that is not a whole, well-formed record.
    static std::optional<TrialRecord> decode(std::string_view text);

    // The settings key of a level's record with one bike.
    static std::string key(std::string_view level, std::string_view bike);
    // The stored record, or an empty one. A corrupt entry is deleted with one log line.
    static TrialRecord load(std::string_view level, std::string_view bike);
    void save(std::string_view level, std::string_view bike) const;
};
