/*
 * Builds one CSV row per fixed step from the engine clock, the scene's bike and its control hub,
 * and appends it to the file opened by the constructor. A missing bike or hub leaves its columns
 * empty, which keeps the rest aligned with the header. Rows are not checked for write errors as
 * they go, so finish() has to be called after the last one to learn of them.
 */
#include "app/telemetry_writer.h"

#include "bike/bikeTelemetry.h"
#include "bike/controlHub.h"
#include "platform/core/core.h"

#include <cstdio>
#include <stdexcept>

TelemetryWriter::TelemetryWriter(const std::string& path) : path_(path), out_(path) {
    if (!out_) throw std::runtime_error("cannot write telemetry file " + path);
    out_ << header << '\n';
}

void TelemetryWriter::afterFixedStep(platform::Engine& engine, platform::Scene& scene) {
    const auto& time = engine.time();
    char buf[512];
    std::snprintf(buf, sizeof buf, "%lld,%.4f,%s,", time.fixedStepCount, time.fixedTime, scene.name().c_str());
    std::string row = buf;

    // (+ 0.0f turns a negative zero into 0 so rows never read "-0.000".)
    BikeTelemetry bike;
    if (readBikeTelemetry(scene, bike)) {
        std::snprintf(buf, sizeof buf, "%.1f,%.1f,%d,%d,%d,%.4f,%.4f,%.4f,%.3f,%.3f,%.3f,%d,", bike.bikeSpeed,
                      bike.EngineRPM, bike.CurrentGear, bike.crashed ? 1 : 0, bike.isReverseOn ? 1 : 0,
                      bike.position.x, bike.position.y, bike.position.z, bike.localEulerAngles.x + 0.0f,
                      bike.localEulerAngles.y + 0.0f, bike.localEulerAngles.z + 0.0f, bike.frontInAir ? 1 : 0);
        row += buf;
    } else {
        // Twelve commas for the twelve bike fields, each of which ends in one; a field added above
        // needs another here and a name in header.
        row += ",,,,,,,,,,,,";
    }

    const platform::GameObject* hubObject = scene.Find(controlHub::objectName);
    const controlHub* hub = hubObject ? hubObject->GetComponent<controlHub>() : nullptr;
    if (hub) {
        std::snprintf(buf, sizeof buf, "%.4f,%.4f", hub->Vertical, hub->Horizontal);
        row += buf;
    } else {
        // Only the comma between the two hub values, since the last column has none after it.
        row += ",";
    }
    out_ << row << '\n';
}

bool TelemetryWriter::finish(std::string& error) {
    // The stream keeps its failure once set, so one check at the end covers every row.
    out_.flush();
    if (out_) return true;
    error = "cannot write telemetry file " + path_ + " (rows were lost: is the disk full?)";
    return false;
}
