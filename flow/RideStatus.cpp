/*
 * Gathers the ride's state from the control hub, the bike and the last input device every frame,
 * and writes it to whichever interface elements are set. Start looks up the controls once, while
 * the bike is searched for until found. Until then the crash prompt stays hidden.
 */
#include "flow/RideStatus.h"

#include "bike/controlHub.h"
#include "bike/pro_bike5.h"
#include "platform/input/input.h"

using namespace platform;

VELOCORE_REGISTER(RideStatus)

void RideStatus::reflect(TypeBuilder<RideStatus>& t) {
    t.field("hudLine", &RideStatus::hudLine);
    t.field("keysLine", &RideStatus::keysLine);
    t.field("touchLine", &RideStatus::touchLine);
    t.field("crashPrompt", &RideStatus::crashPrompt);
    t.field("crashText", &RideStatus::crashText);
    t.field("crashKeys", &RideStatus::crashKeys);
    t.field("crashTouch", &RideStatus::crashTouch);
    t.field("touchCanvas", &RideStatus::touchCanvas);
    t.field("espButton", &RideStatus::espButton);
    t.field("reverseButton", &RideStatus::reverseButton);
    t.field("buttonOn", &RideStatus::buttonOn);
    t.field("buttonOff", &RideStatus::buttonOff);
}

// Takes the text by value, so the authored line keeps its placeholders for the next frame.
std::string RideStatus::fill(std::string text, bool esp, bool reverse) {
    for (const auto& [key, on] : {std::pair<const char*, bool>{"{esp}", esp}, {"{reverse}", reverse}}) {
        // The search resumes at the replaced spot; neither ON nor OFF contains a key, so the loop
        // ends.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            text.replace(at, std::string_view(key).size(), on ? "ON" : "OFF");
        }
    }
    return text;
}

bool RideStatus::touchInUse() const {
    const Input* in = Input::current();
    const InputSource last = in ? in->lastSource() : InputSource::None;
    // Any input seen so far decides alone; the canvas counts only before the first input.
    if (last != InputSource::None) return last == InputSource::Pointer;
    const Canvas* canvas = touchCanvas.get();
    return canvas && canvas->isActiveAndEnabled() && canvas->shown();
}

void RideStatus::Start() { controlHub::findIfPresent(ctrlHub, outsideControls); }

void RideStatus::Update() {
    if (!bike) {
        if (Scene* s = gameObject().scene()) bike = s->FindObjectOfType<pro_bike5>();
    }
    // Without a control hub, stability mode reads as OFF.
    const bool esp = outsideControls && outsideControls->ESPMode;
    const bool reverse = pro_bike5::isReverseOn;
    const bool touch = touchInUse();
    if (hudLine) hudLine->text = fill(touch ? touchLine : keysLine, esp, reverse);
    if (espButton) espButton->color = esp ? buttonOn : buttonOff;
    if (reverseButton) reverseButton->color = reverse ? buttonOn : buttonOff;
    if (crashPrompt) {
        const bool crashed = bike && bike->crashed;
        // Switches the object only when the state changes, while the text below is refreshed
        // throughout the crash, so changing device changes the instructions.
        if (crashPrompt->activeSelf() != crashed) crashPrompt->SetActive(crashed);
        if (crashed && crashText) crashText->text = touch ? crashTouch : crashKeys;
    }
}
