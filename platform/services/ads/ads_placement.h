// AdsPlacement: how an ads service has one placement set up (kind, when it is loaded,
// how long a full-screen advert runs, when it may be skipped). Read from the "ads"
// section of content/product.json:
//   {"kind": "video", "readyAfter": 2, "length": 15, "skippableAfter": 5}
// kind: "banner", "interstitial" or "video"; times in seconds; skippableAfter null or
// absent: the advert cannot be skipped; refreshAfter (banners): seconds until the banner
// turns to the next advert, 0 or absent: it keeps the one it opened with.
#pragma once

#include "platform/core/type_registry.h"
#include "platform/services/ads/ads_listener.h"

#include <optional>
#include <string>

namespace platform {

struct AdsPlacement {
    enum class Kind { Banner, Interstitial, Video };
    Kind kind = Kind::Video;
    float readyAfter = 1.0f;                // seconds after initialisation (and after each show) until loaded
    float length = 15.0f;                   // seconds a full-screen advert runs
    std::optional<float> skippableAfter;    // seconds into the advert when the skip control appears
    float refreshAfter = 0.0f;              // banner: seconds per advert, 0: never turns
    ShowResult scriptedResult = ShowResult::Finished; // scripted provider: how a show ends

    bool fullScreen() const { return kind != Kind::Banner; }
    // Throws ContentError naming `file` and the JSON path `where`.
    static AdsPlacement read(const Json& j, const std::string& file, const std::string& where);
};

} // namespace platform
