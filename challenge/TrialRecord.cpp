/*
 * Merges finished rides into a player's bests and turns those bests into one line of text and
 * back. Saving encodes the record under a key built from level and bike; loading looks up the same
 * key and decodes the text, which is accepted whole or not at all. The best time and its splits
 * come from one run, while the stunt bests may come from others. Merging changes only the object
 * in memory, so a new best lasts only once it is saved.
 */
#include "challenge/TrialRecord.h"

#include "platform/core/log.h"
#include "platform/services/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// No ride lasts, goes or reaches more than this many seconds, metres or km/h; a stored number
// beyond it is corruption (and would not survive the float of a top speed, nor the text it is
// written back as).
constexpr double kLargestValue = 1.0e6;

bool readNumber(std::string_view text, double& out) {
    // from_chars stops without error at the first character that does not fit, so "1.5x" yields
    // 1.5; comparing end with the end of the text refuses it. It also parses "nan" and "inf",
    // which the checks below refuse.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc{} && end == text.data() + text.size() && std::isfinite(out) &&
           out >= 0.0 && out <= kLargestValue;
}

// "a,b,c" into numbers; an empty text is an empty list.
bool readList(std::string_view text, std::vector<double>& out) {
    out.clear();
    if (text.empty()) return true;
    while (true) {
        const std::size_t comma = text.find(',');
        double v = 0.0;
        // An empty piece fails here, so "1,,2" and the trailing comma of "1," are both refused.
        if (!readNumber(text.substr(0, comma), v)) return false;
        out.push_back(v);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

} // namespace

bool TrialRecord::addRun(double time, const std::vector<double>& splits, const StuntBests& run) {
    // Seconds decide and metres follow, so the pair describes one wheelie: 3.5 s over 30 m
    // replaces 3.4 s over 41 m. On a tie the newer metres win.
    if (run.wheelieSeconds >= stunts.wheelieSeconds) {
        stunts.wheelieSeconds = run.wheelieSeconds;
        stunts.wheelieMetres = run.wheelieMetres;
    }
    if (run.airSeconds >= stunts.airSeconds) {
        stunts.airSeconds = run.airSeconds;
        stunts.airMetres = run.airMetres;
    }
    stunts.topSpeedKmh = std::max(stunts.topSpeedKmh, run.topSpeedKmh);
    // An equal time is no new best and leaves the old splits. The stunt bests are already merged
    // here, so false does not mean that nothing changed.
    if (bestTime && *bestTime <= time) return false;
    bestTime = time;
    bestSplits = splits;
    return true;
}

std::string TrialRecord::encode() const {
    std::string out = "v1";
    if (bestTime) {
        // A run without checkpoints writes "splits=" with nothing after it; decode reads that as
        // an empty list and still counts the field as seen, which a time requires.
        out += " time=" + number(*bestTime) + " splits=";
        for (std::size_t i = 0; i < bestSplits.size(); ++i) out += (i ? "," : "") + number(bestSplits[i]);
    }
    out += " wheelie=" + number(stunts.wheelieSeconds) + "," + number(stunts.wheelieMetres);
    out += " air=" + number(stunts.airSeconds) + "," + number(stunts.airMetres);
    out += " top=" + number(stunts.topSpeedKmh);
    return out;
}

std::optional<TrialRecord> TrialRecord::decode(std::string_view text) {
    TrialRecord r;
    // Each flag marks its field as seen, so a repeated field matches no branch below and fails the
    // whole decode.
    bool version = false, wheelie = false, air = false, top = false, splits = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find(' ', start);
        if (stop == std::string_view::npos) stop = text.size();
        const std::string_view field = text.substr(start, stop - start);
        start = stop + 1;
        if (field.empty()) continue;
        if (!version) {
            if (field != "v1") return std::nullopt;
            version = true;
            continue;
        }
        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string_view name = field.substr(0, eq), value = field.substr(eq + 1);
        std::vector<double> list;
        if (!readList(value, list)) return std::nullopt;
        if (name == "time" && list.size() == 1 && !r.bestTime) {
            r.bestTime = list[0];
        } else if (name == "splits" && !splits) {
            r.bestSplits = list;
            splits = true;
        } else if (name == "wheelie" && list.size() == 2 && !wheelie) {
            r.stunts.wheelieSeconds = list[0];
            r.stunts.wheelieMetres = list[1];
            wheelie = true;
        } else if (name == "air" && list.size() == 2 && !air) {
            r.stunts.airSeconds = list[0];
            r.stunts.airMetres = list[1];
            air = true;
        } else if (name == "top" && list.size() == 1 && !top) {
            r.stunts.topSpeedKmh = static_cast<float>(list[0]);
            top = true;
        } else {
            return std::nullopt;
        }
    }
    // A time comes with its splits; a record always has its stunt fields.
    if (!version || !wheelie || !air || !top || r.bestTime.has_value() != splits) return std::nullopt;
    return r;
}

std::string TrialRecord::key(std::string_view level, std::string_view bike) {
    return "Record." + std::string(level) + "." + std::string(bike);
}

TrialRecord TrialRecord::load(std::string_view level, std::string_view bike) {
    const std::string k = key(level, bike);
    if (!platform::Settings::HasKey(k)) return {};
    const std::string text = platform::Settings::GetString(k);
    if (auto r = decode(text)) return *r;
    platform::Log::warning("records: the entry " + k + " is corrupt ('" + text.substr(0, 80) + "'); dropped");
    // With the key gone, the next load returns early with an empty record and does not warn again.
    platform::Settings::DeleteKey(k);
    return {};
}

void TrialRecord::save(std::string_view level, std::string_view bike) const {
    platform::Settings::SetString(key(level, bike), encode());
}
