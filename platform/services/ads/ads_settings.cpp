// Reading the ads settings; see ads_settings.h.
#include "platform/services/ads/ads_settings.h"
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"
#include "platform/core/json_text.h"
#include "platform/math/checked_number.h"
#include "platform/services/ads/local_ads_provider.h"
#include "platform/services/ads/no_ads_provider.h"
#include "platform/services/ads/scripted_ads_provider.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform {

namespace {

// Turns the product's JSON into checked settings and makes the provider they are handed to. load()
// parses the file, AdsSettings::read() walks the "ads" section and calls AdsPlacement::read() for
// each placement, and both pass their times through seconds(). An absent key keeps the default
// from the struct, while a present but bad value throws with its JSON path, built up as the calls
// go deeper, so one bad field stops the whole load.
constexpr ValueRange adSeconds{0.0, 3600.0};
// A banner turns to its next advert this often; 0 means never. Anything shorter than a second
// is no advert a player could see, and a tiny interval overflows the advert count.
constexpr ValueRange refreshSeconds{1.0, 3600.0};

// The fallback is returned without a range check, which lets refreshAfter default to 0 although
// its range starts at 1. A key that is present must hold a number: null is refused here, so a
// caller that accepts null has to test for it first.
float seconds(const Json& j, const char* key, float fallback, const std::string& file, const std::string& where,
              const ValueRange& range = adSeconds) {
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (!v.is_number()) throw ContentError(file, where + "/" + key, "expected seconds in " + range.text());
    try {
        return checkedFloat(v.get<double>(), range);
    } catch (const NumberError& e) {
        // Rethrown as a ContentError so that a number out of range is reported with its file and
        // path, like the other content mistakes.
        throw ContentError(file, where + "/" + key, "expected seconds in " + range.text() + ": " + e.what());
    }
}

} // namespace

AdsPlacement AdsPlacement::read(const Json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) throw ContentError(file, where, "expected a placement object");
    AdsPlacement p;
    // Every field is checked for its type: j.value() would throw the library's own type error.
    std::string kind = "video";
    if (j.contains("kind")) {
        if (!j["kind"].is_string()) throw ContentError(file, where + "/kind", "expected \"banner\", \"interstitial\" or \"video\"");
        kind = j["kind"].get<std::string>();
    }
    if (kind == "banner") p.kind = Kind::Banner;
    else if (kind == "interstitial") p.kind = Kind::Interstitial;
    else if (kind == "video") p.kind = Kind::Video;
    else throw ContentError(file, where + "/kind", "expected \"banner\", \"interstitial\" or \"video\"");
    p.readyAfter = seconds(j, "readyAfter", p.readyAfter, file, where);
    p.length = seconds(j, "length", p.length, file, where);
    // Zero lies outside refreshSeconds, so it is let through before the range applies: 0 means
    // never, 0.5 is refused, and 1 is the shortest interval.
    if (j.contains("refreshAfter") && j["refreshAfter"] == 0) p.refreshAfter = 0.0f;
    else p.refreshAfter = seconds(j, "refreshAfter", p.refreshAfter, file, where, refreshSeconds);
    // Null and absent both leave the optional empty, so the advert cannot be skipped. A value of 0
    // is different: it sets the optional, with the skip due from the very start.
    if (j.contains("skippableAfter") && !j["skippableAfter"].is_null()) {
        p.skippableAfter = seconds(j, "skippableAfter", 0.0f, file, where);
    }
    if (j.contains("scriptedResult")) {
        const Json& r = j["scriptedResult"];
        // Comparing the JSON value with a text is simply false for a number or null, so the wrong
        // type ends in the throw below without a check of its own.
        if (r == "failed") p.scriptedResult = ShowResult::Failed;
        else if (r == "skipped") p.scriptedResult = ShowResult::Skipped;
        else if (r == "finished") p.scriptedResult = ShowResult::Finished;
        else throw ContentError(file, where + "/scriptedResult", "expected \"failed\", \"skipped\" or \"finished\"");
    }
    return p;
}

AdsSettings AdsSettings::read(const Json& product, const std::string& file) {
    AdsSettings s;
    // A product without the section gets the defaults, but a section of the wrong type is an
    // error.
    if (!product.is_object() || !product.contains("ads")) return s;
    const Json& ads = product["ads"];
    if (!ads.is_object()) throw ContentError(file, "/ads", "expected an object");
    if (ads.contains("gameId")) {
        const Json& id = ads["gameId"];
        // The type test comes first because get<std::string>() throws the library's own error on
        // anything else. The text "0012345" passes; the number 1234567 does not.
        const bool digits = id.is_string() && id.get<std::string>().size() == 7 &&
                            id.get<std::string>().find_first_not_of("0123456789") == std::string::npos;
        if (!digits) throw ContentError(file, "/ads/gameId", "expected a text of 7 decimal digits");
        s.gameId = id.get<std::string>();
    }
    if (ads.contains("testMode")) {
        if (!ads["testMode"].is_boolean()) throw ContentError(file, "/ads/testMode", "expected true or false");
        s.testMode = ads["testMode"].get<bool>();
    }
    if (ads.contains("provider")) {
        const Json& p = ads["provider"];
        if (!(p == "local" || p == "none" || p == "scripted")) {
            throw ContentError(file, "/ads/provider", "expected \"local\", \"none\" or \"scripted\"");
        }
        s.provider = p.get<std::string>();
    }
    s.initializeAfter = seconds(ads, "initializeAfter", s.initializeAfter, file, "/ads");
    if (ads.contains("defaultPlacement")) {
        if (!ads["defaultPlacement"].is_string()) throw ContentError(file, "/ads/defaultPlacement", "expected a text");
        s.defaultPlacement = ads["defaultPlacement"].get<std::string>();
    }
    if (ads.contains("placements")) {
        if (!ads["placements"].is_object()) throw ContentError(file, "/ads/placements", "expected an object");
        for (const auto& [id, placement] : ads["placements"].items()) {
            // The identifier becomes part of the path, so a bad length in a placement called
            // "intro" is reported at /ads/placements/intro/length.
            s.placements[id] = AdsPlacement::read(placement, file, "/ads/placements/" + id);
        }
    }
    return s;
}

AdsSettings AdsSettings::load(const std::filesystem::path& productFile) {
    return read(parseJsonText(ContentReader::read(productFile), productFile.string()), productFile.string());
}

// The name is a parameter and the provider field is not consulted, so the caller can choose a
// provider other than the configured one. An unknown name throws std::invalid_argument instead of
// ContentError, as it need not have come from a content file.
std::unique_ptr<AdsProvider> AdsSettings::makeProvider(const std::string& name) const {
    if (name == "local") return std::make_unique<LocalAdsProvider>(*this);
    if (name == "scripted") return std::make_unique<ScriptedAdsProvider>(*this);
    if (name == "none") return std::make_unique<NoAdsProvider>();
    throw std::invalid_argument("no ads provider '" + name + "' (local, none or scripted)");
}

} // namespace platform
