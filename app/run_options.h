// RunOptions: what the `velocore` command line asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct RunOptions {
    bool headless = false;
    bool schema = false;                 // print the scene format's schema and stop
    std::string scene = "kestra_MainMenu"; // name or build index
    std::optional<long long> frames;     // stop after this many frames
    std::optional<double> seconds;       // or after this much frame-clock time
    std::optional<double> frameDt;       // fixed frame time; headless default 1/60
    std::string inputScript;
    std::string telemetry;
    std::string dump;                    // scene tree as JSON at the end of the run
    std::string screenshot;
    std::string audioOut;                // WAV file of the run's mixed sound (loopback)
    std::string settingsDir;
    std::optional<double> dpi; // --dpi: the display's density instead of what SDL reports
    std::string quality;                 // low | medium | high; empty = stored or default
    std::string logFile;
    int width = 1280;
    int height = 720;
    std::string ads;                     // local | none | scripted; empty = the product setting
    std::string bike;                    // Motocross | SportBike | ChopBike; empty = stored
    std::string frameRate;               // 30 | 60 | display: the window's cap; empty = stored (60)
    std::optional<bool> touchControls;   // --touch-controls show|hide; none = setting, then scene
    std::string record;                  // --record: the live run's input written here as a script
    bool sceneGiven = false;             // --scene was on the command line
    // Filled by main(), not the command line: the header line of the recording being made,
    // and the frame steps (seconds) of a recorded script being replayed.
    std::string recordHeader;
    std::vector<float> replaySteps;

    static constexpr double headlessFrameDt = 1.0 / 60.0;
    static constexpr double minFrameDt = 1e-4;  // seconds
    static constexpr double maxSeconds = 1e9;   // about 30 years, far below a frame-count overflow

    // Frames to run for a given frame time, or nothing for "until the window closes". A
    // replay with nothing said runs its recorded frames.
    std::optional<long long> frameLimit(double dt) const;
    // The time step of frame `frame` (from 0): the recorded one in a replay, else `fallback`.
    double frameStep(long long frame, double fallback) const;
};
