// The ads service's drawing; see ads_overlay.h.
#include "platform/ui/ads_overlay.h"

#include "platform/ui/batcher2d.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace platform {

namespace {

struct HouseAdvert {
    const char* title;
    const char* line;
    Vector4 colour; // card background
};

// Our own adverts: one for each bike and level of the game.
constexpr HouseAdvert houseAdverts[] = {
    {"THE CHOPPER", "Cruise the boulevard low and slow", {0.30f, 0.12f, 0.08f, 1.0f}},
    {"MOTOCROSS", "Jump the dirt park on the lightest bike", {0.45f, 0.22f, 0.04f, 1.0f}},
    {"SPORT BIKE", "200 km/h down the first level's straight", {0.40f, 0.05f, 0.06f, 1.0f}},
    {"TOUCH CIRCUIT", "Ride it with two thumbs", {0.06f, 0.22f, 0.34f, 1.0f}},
};

// Each placement starts at its own advert and goes round them all as it turns or shows again.
const HouseAdvert& advertFor(const std::string& placementId, int creative) {
    // The same id hashes alike for the whole run, so raising `creative` by one moves to the next
    // table entry and wraps at the end. With four adverts, a hash of 10 and a turn of 3 give 13 %
    // 4 = entry 1.
    const std::size_t n = sizeof houseAdverts / sizeof houseAdverts[0];
    // A negative count is raised to 0 first, as the cast to an unsigned type would turn it into a
    // huge number.
    const std::size_t turn = static_cast<std::size_t>(std::max(creative, 0));
    return houseAdverts[(std::hash<std::string>{}(placementId) + turn) % n];
}

// A side view of a bike from circles and lines, `size` pixels wide.
void bikeSketch(Batcher2D& b, float cx, float cy, float size, const Vector4& c) {
    // Line width follows the size but stays at least 2 pixels, so a small sketch remains visible:
    // size 100 gives 3 pixels, size 50 gives 2 rather than 1.5.
    const float r = size * 0.2f, t = std::max(2.0f, size * 0.03f);
    // y grows downward, so the wheels sit below cy and reach cy + 2r, while the seat and bars lie
    // above it.
    const Vector2 rear(cx - size * 0.32f, cy + r), front(cx + size * 0.32f, cy + r);
    b.ring(rear.x, rear.y, r, t, c);
    b.ring(front.x, front.y, r, t, c);
    const Vector2 seat(cx - size * 0.08f, cy - r * 0.6f), bars(cx + size * 0.2f, cy - r * 0.9f);
    b.line(rear, seat, t, c);
    b.line(seat, Vector2(cx + size * 0.08f, cy + r * 0.2f), t, c);
    b.line(Vector2(cx + size * 0.08f, cy + r * 0.2f), rear, t, c);
    b.line(seat, bars, t, c);
    b.line(bars, front, t, c);
}

} // namespace

// The height is 7.5% of the screen within 28 to 90 pixels, the width eight heights but at most
// half the screen. A 1920 x 1080 screen gives 81 high, 648 wide, starting at x = 636. y is 0 here;
// paint() moves the strip down for a bottom placement.
AdsOverlay::Box AdsOverlay::bannerBox(int screenWidth, int screenHeight) {
    const float h = std::clamp(screenHeight * 0.075f, 28.0f, 90.0f);
    const float w = std::min(screenWidth * 0.5f, h * 8.0f);
    return {(screenWidth - w) * 0.5f, 0.0f, w, h};
}

// Later calls land on top of earlier ones, so each card is painted before its sketch and text. The
// banner and the full-screen advert exclude each other: while covering() holds, the banner is left
// out.
void AdsOverlay::paint(const AdsScreen& screen, Batcher2D& b, int width, int height) {
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    if (!screen.bannerPlacement.empty() && !screen.covering()) {
        Box box = bannerBox(width, height);
        if (screen.bannerPosition == BannerPosition::BottomCenter) box.y = H - box.h;
        const HouseAdvert& ad = advertFor(screen.bannerPlacement, screen.bannerCreative);
        b.roundedRect(box.x, box.y, box.w, box.h, box.h * 0.2f, ad.colour);
        // Its wheels reach from about 0.28 to 1.22 box heights from the left edge, clear of the
        // text that starts at 1.5.
        bikeSketch(b, box.x + box.h * 0.75f, box.y + box.h * 0.4f, box.h * 0.9f, Vector4(1.0f, 1.0f, 1.0f, 0.9f));
        // Title over its line, shrunk where a narrow strip cannot hold them.
        const int px = static_cast<int>(box.h * 0.34f);
        const float pad = box.h * 0.08f;
        // The width subtracts 1.7 heights: 1.5 for the sketch's column and 0.2 as a margin on the
        // right.
        b.text(std::string(ad.title) + "\n" + ad.line, px, box.x + box.h * 1.5f, box.y + pad, box.w - box.h * 1.7f,
               box.h - 2.0f * pad, TextAnchor::MiddleLeft, Vector4(1.0f), true);
    }
    if (!screen.covering()) return;

    const HouseAdvert& ad = advertFor(screen.fullScreenPlacement, screen.fullScreenCreative);
    // All sizes follow a tenth of the shorter side, so the layout holds in portrait and landscape
    // alike. At 1920 x 1080 the unit is 108 and the card 1512 x 756.
    const float unit = std::min(W, H) / 10.0f;
    // Opaque, so nothing painted earlier shows round the card.
    b.rect(0.0f, 0.0f, W, H, Vector4(0.03f, 0.03f, 0.05f, 1.0f));
    const float cw = std::min(W * 0.8f, unit * 14.0f), ch = std::min(H * 0.7f, unit * 7.0f);
    const float cx = (W - cw) * 0.5f, cy = (H - ch) * 0.5f;
    b.roundedRect(cx, cy, cw, ch, unit * 0.4f, ad.colour);
    bikeSketch(b, cx + cw * 0.5f, cy + ch * 0.32f, ch * 0.45f, Vector4(1.0f, 0.85f, 0.3f, 1.0f));
    // The three text rows are stacked by fractions of the card height, 0.55 to 0.73, 0.73 to 0.85
    // and 0.86 to 0.96; changing one height means moving the rows below it.
    b.text(ad.title, static_cast<int>(unit * 0.9f), cx, cy + ch * 0.55f, cw, ch * 0.18f, TextAnchor::MiddleCenter,
           Vector4(1.0f), true);
    b.text(ad.line, static_cast<int>(unit * 0.45f), cx, cy + ch * 0.73f, cw, ch * 0.12f, TextAnchor::MiddleCenter,
           Vector4(0.9f, 0.9f, 0.9f, 1.0f), true);
    b.text("VELOCORE RIDE", static_cast<int>(unit * 0.35f), cx, cy + ch * 0.86f, cw, ch * 0.1f,
           TextAnchor::MiddleCenter, Vector4(1.0f, 0.85f, 0.3f, 1.0f), true);

    // The countdown at the upper left, the skip control at the upper right.
    const int small = static_cast<int>(unit * 0.4f);
    // Rounded up so that 0.2 seconds still reads 1 and 0 appears only once the time has run out; a
    // negative remainder also reads 0.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(screen.secondsLeft, 0.0f)));
    b.text("Advert  " + std::to_string(secondsLeft) + " s", small, unit * 0.4f, unit * 0.3f, unit * 4.0f, unit * 0.8f,
           TextAnchor::MiddleLeft, Vector4(0.8f, 0.8f, 0.8f, 1.0f), true);
    if (screen.skippable) {
        const float bw = unit * 2.6f, bh = unit * 0.9f, bx = W - bw - unit * 0.4f, by = unit * 0.25f;
        b.roundedRect(bx, by, bw, bh, bh * 0.5f, Vector4(1.0f, 1.0f, 1.0f, 0.92f));
        b.text("Skip  >", small, bx, by, bw, bh, TextAnchor::MiddleCenter, Vector4(0.05f, 0.05f, 0.08f, 1.0f), true);
    }
}

} // namespace platform
