// Vibration: what the game asks of the controller's rumble and the device's haptic motor.
// The window's input back end does it through SDL; tests and headless runs keep a record.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct VibrationRequest {
    double atTime = 0.0;   // game time of the request, seconds
    float strength = 0.0f; // 0 .. 1
    float seconds = 0.0f;
    std::string cause;     // what asked: "landing", "crash", "gear"
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    // Rumble at `strength` (0 .. 1) for `seconds`; a newer request replaces a running one.
    virtual void vibrate(const VibrationRequest& request) = 0;
};

// Keeps every request (tests, headless runs); optionally writes each to the log.
class RecordingHaptics : public HapticsBackend {
public:
    explicit RecordingHaptics(bool logEach = false) : logEach(logEach) {}
    void vibrate(const VibrationRequest& request) override;
    const std::vector<VibrationRequest>& requests() const { return kept; }
    void clear() { kept.clear(); }

private:
    bool logEach;
    std::vector<VibrationRequest> kept;
};

} // namespace platform
