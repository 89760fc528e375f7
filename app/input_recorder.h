// InputRecorder: writes the live run's input as an input script (`velocore --record FILE`).
// It sits between the input devices (or a script) and the game: after every poll it writes
// what changed as script lines at that frame's clock (keys, axes, pointer events, the
// primary pointer's moves, the motion sensors) and each frame's time step as a `frame` line;
// `call` and `app` lines as the game takes them. A game controller has no script line: its
// input is not recorded. The header line names the game, content, scene, bike and screen, so a
// replay (`--input FILE`) can refuse what it cannot reproduce to the bit.
#pragma once

#include "platform/input/input_backend.h"

#include <fstream>
#include <memory>
#include <string>

class InputRecorder : public platform::InputBackend {
public:
    // Throws std::runtime_error when the file cannot be written.
    InputRecorder(std::unique_ptr<platform::InputBackend> inner, const std::string& file, const std::string& header);
    ~InputRecorder() override;

    void poll(double frameClock, platform::RawInputState& state) override;
    std::vector<platform::CallRequest> takeCalls() override;
    std::vector<platform::AppEvent> takeAppEvents() override;
    // An app event the window's run sent the game before this frame (the system's, not a
    // script's): written as an `app` line at the next poll's clock.
    void noteAppEvent(platform::AppEvent event) { pending_.push_back(event); }

private:
    void line(const std::string& text);

    std::unique_ptr<platform::InputBackend> inner_;
    std::ofstream out_;
    std::string file_;
    double clock_ = 0.0; // the frame clock of the last poll
    platform::RawInputState last_;
    std::vector<platform::AppEvent> pending_;
};
