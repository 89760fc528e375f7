// TelemetryWriter: the --telemetry CSV, one row after each fixed step.
#pragma once

#include "platform/core/engine_module.h"

#include <fstream>
#include <string>

class TelemetryWriter : public platform::EngineModule {
public:
    static constexpr const char* header =
        "step,time,scene,bikeSpeed,EngineRPM,CurrentGear,crashed,isReverseOn,x,y,z,pitch,yaw,roll,"
        "frontInAir,Vertical,Horizontal";

    // Throws std::runtime_error when the file cannot be created.
    explicit TelemetryWriter(const std::string& path);

    void afterFixedStep(platform::Engine& engine, platform::Scene& scene) override;

    // Flushes; false when any row could not be written (a full disk), with `error` saying so.
    bool finish(std::string& error);

private:
    std::string path_;
    std::ofstream out_;
};
