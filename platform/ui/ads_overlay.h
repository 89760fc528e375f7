// AdsOverlay: draws what the ads service has on screen over everything else: the banner,
// a strip at the top centre kept clear of the gauges and the touch controls, and a
// full-screen advert, one of our own house adverts for the game's bikes and levels, with
// its countdown and, once the placement allows it, the skip control.
#pragma once

#include "platform/services/ads/ads_provider.h"

namespace platform {

class Batcher2D;

class AdsOverlay {
public:
    // The banner strip in pixels (upper-left origin), for a screen of this size.
    struct Box {
        float x, y, w, h;
    };
    static Box bannerBox(int screenWidth, int screenHeight);
    static void paint(const AdsScreen& screen, Batcher2D& batch, int screenWidth, int screenHeight);
};

} // namespace platform
