/*
 * Copies the state of the bike found in the scene into a plain record, leaving the bike itself
 * unchanged.
 */
#include "bike/bikeTelemetry.h"

#include "bike/pro_bike5.h"

bool readBikeTelemetry(platform::Scene& scene, BikeTelemetry& out) {
    const pro_bike5* bike = scene.FindObjectOfType<pro_bike5>();
    // Returns before any write, so a reused record keeps its earlier values.
    if (!bike) return false;
    out.bikeSpeed = pro_bike5::bikeSpeed;
    out.EngineRPM = pro_bike5::EngineRPM;
    out.CurrentGear = bike->CurrentGear;
    out.crashed = bike->crashed;
    out.isReverseOn = pro_bike5::isReverseOn;
    const platform::Transform& root = bike->transform();
    out.position = root.position();
    out.localEulerAngles = root.localEulerAngles();
    out.frontInAir = bike->isFrontWheelInAir;
    return true;
}
