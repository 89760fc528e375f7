// The input gate under full-screen adverts; see ads_input_gate.h.
#include "app/ads_input_gate.h"

#include "platform/services/ads/ads_sdk.h"

namespace app {

void AdsInputGate::poll(double frameClock, platform::RawInputState& state) {
    using platform::KeyCode;
    previous_ = live_;
    devices_->poll(frameClock, live_);
    const platform::AdsScreen screen = platform::AdsSdk::provider().screen();
    if (!screen.covering()) {
        state = live_;
        live_.pointerEvents.clear(); // handed over once
        return;
    }
    auto pressed = [&](KeyCode k) { return live_.held(k) && !previous_.held(k); };
    const bool tapped = live_.pointer.down && !previous_.pointer.down;
    if (screen.skippable && (pressed(KeyCode::Return) || pressed(KeyCode::Space) || tapped)) {
        platform::AdsSdk::provider().skip();
    }
    state = platform::RawInputState{};
    // Releases still reach the UI, so no control stays held under the advert.
    for (const platform::PointerEvent& e : live_.pointerEvents) {
        if (e.phase == platform::PointerEvent::Phase::Up) state.pointerEvents.push_back(e);
    }
    live_.pointerEvents.clear();
}

} // namespace app
