// startScript: the 3D start screen where the player taps a bike. The menu camera swings
// slowly from side to side, the phone model quivers, three lines of text sit over the
// picture, and a tap on one of its targets ("bikeSport", "bikeChop", "bikeMotard",
// "mobDevice" in the menu scene) loads the riding scene made for it, with the tapped bike as
// the player's choice.
#pragma once

#include "flow/StartTarget.h"
#include "platform/core/core.h"

#include <array>
#include <vector>

class startScript : public platform::Behaviour {
    VELOCORE_COMPONENT(startScript)
public:
    platform::Ref<platform::Transform> menuCam;
    platform::Ref<platform::Transform> mobileDevice;
    std::vector<StartTarget> targets; // what a tap can load, in the order they are tried

    void Update() override;
    void OnGUI() override;

    struct Label {
        const char* text;
        int fontSize;        // pixels
        float x, y, w, h;    // pixels, origin upper left
    };
    // The three texts for a screen of width by height pixels, in drawing order.
    static std::array<Label, 3> labels(int width, int height);

    float cameraRate() const { return camShift; }
    float deviceRate() const { return devShift; }

private:
    float camShift = 0.25f; // degrees per second, 0.25 or -0.25
    float devShift = 0.25f; // degrees per second; 10.5 or -10.5 after the first turn
};
