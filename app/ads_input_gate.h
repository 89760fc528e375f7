// AdsInputGate: while a full-screen advert covers the screen, the game below gets no
// input: the gate hands the input facade a state with nothing held, and turns the
// player's skip gesture (Return, Space or a tap, once the advert offers the skip
// control) into the ads service's skip. Otherwise it passes the devices through.
#pragma once

#include "platform/input/input_backend.h"

#include <memory>

namespace app {

class AdsInputGate : public platform::InputBackend {
public:
    explicit AdsInputGate(std::unique_ptr<platform::InputBackend> devices) : devices_(std::move(devices)) {}

    void poll(double frameClock, platform::RawInputState& state) override;
    std::vector<platform::CallRequest> takeCalls() override { return devices_->takeCalls(); }
    std::vector<platform::AppEvent> takeAppEvents() override { return devices_->takeAppEvents(); }

private:
    std::unique_ptr<platform::InputBackend> devices_;
    platform::RawInputState live_;
    platform::RawInputState previous_;
};

} // namespace app
