// TouchLayout: places the on-screen controls of its canvas in millimetres of the physical
// screen (from the display's density), so a button is as big under the thumb on a small phone
// as on a tablet. Two presets come with the game: "default", the joysticks as they have
// always been, and "split", steer buttons on the left and throttle and brake on the right
// (setting "TouchLayout"). The player may move and resize each control (the layout editor);
// those rectangles are kept per preset and per screen size in the settings store, never
// smaller than minimumMillimetres, and a reset gives the preset back.
//
// The default preset is the canvas as the scene lays it out (its active controls): each
// control's centre where the canvas puts it, its size a canvas unit to 1/referenceDpi inch (two
// neighbours that would overlap at that size shrink to touch, not below the minimum). A line of the split preset reads "NAME AX AY X Y W H":
// the control named NAME (a child of the canvas), its centre X, Y millimetres from the screen
// point (AX, AY) (fractions of the screen: 0 0 the lower-left corner, 1 1 the upper right), W by
// H millimetres; a line of only a NAME keeps that control as the default preset places it.
// Controls a preset does not name are hidden in it.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/rect.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TouchLayout : public platform::Behaviour {
    VELOCORE_COMPONENT(TouchLayout)
public:
    float referenceDpi = 160.0f;          // the scene's canvas units per inch, for the default preset
    std::vector<std::string> splitPreset; // preset lines, millimetres
    float minimumMillimetres = 9.0f; // smallest width or height the editor allows
    // A screen area no control may cover (the gauges' corner): left, bottom, right, top as
    // fractions of the screen. A control the layout would put there moves up out of it.
    platform::Vector4 keepClear{0.7f, 0.0f, 1.0f, 0.3f};

    void Start() override;
    // Follows a change of preset, screen size or density (and the editor's edits) at once.
    void Update() override;

    // "default" or "split": the stored choice (anything else reads as "default").
    static std::string presetName();
    void UsePreset(std::string name);
    // Back to the preset as it comes, for this screen: the player's edits are forgotten.
    void ResetLayout();

    // The controls of the preset in use, and where each is now: millimetres from the
    // screen's lower-left corner.
    std::vector<std::string> controls() const;
    std::optional<platform::Rect> rectOf(const std::string& name) const;
    // Moves or resizes a control (kept on screen and at least minimumMillimetres a side) and
    // shows it there at once. Returns the rectangle it got.
    platform::Rect place(const std::string& name, platform::Rect millimetres);
    // Keeps the rectangles as they are now in the settings store (the editor, at each release).
    void storeEdits() const;
    // The settings key this preset's edits live under on this screen.
    std::string editsKey() const;

private:
    // Rectangles are kept in dots of 1/referenceDpi inch from the screen's lower-left corner,
    // so the scene's own layout at its reference density lands on its canvas units exactly.
    struct Slot {
        platform::Rect preset;
        platform::Rect current;
    };
    platform::Rect keptClear(platform::Rect dots) const;
    void separate();
    float dotsPerMillimetre() const;
    float pixelsPerDot() const;
    void rebuild();
    void apply();
    const std::vector<std::string>& lines(const std::string& preset) const;
    float screenWidthDots() const;
    float screenHeightDots() const;

    struct BuiltFor {
        bool split = false;
        int width = 0, height = 0;
        float dpi = 0.0f;
        bool operator==(const BuiltFor&) const = default;
    };
    static BuiltFor screenNow();
    BuiltFor builtFor; // preset, screen size and density the slots were built for
    std::string active;
    std::map<std::string, Slot> slots;
    std::vector<std::string> order; // controls in preset order
    std::map<std::string, platform::Vector2> childRatio; // each control's first child size / its own, at load
    std::vector<std::string> defaultLines;               // the scene's own layout as preset lines
};
