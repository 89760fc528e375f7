#include "input/mobileControls.h"

#include "bike/controlHub.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

#include <cmath>

using namespace platform;

VELOCORE_REGISTER(mobileControls)

void mobileControls::reflect(TypeBuilder<mobileControls>& t) {
    t.field("bgImgJoyRight", &mobileControls::bgImgJoyRight);
    t.field("bgImgJoyLeft", &mobileControls::bgImgJoyLeft);
}

namespace {

// The left stick takes only drags below this height from the bottom edge, in the canvas's
// units (pixels of its 1280 x 720 reference screen), so the line scales with the stick it
// guards: on a 2400 x 1080 phone the stick is 1.7 times as tall as at the reference size.
constexpr float kLeftStickTopUnits = 170.0f;

// The image on child `index` of the image's object; throws when there is none, which
// ends the step that needs it.
Image* childImage(const Image& parent, int index) {
    Transform* child = parent.transform().GetChild(index);
    if (!child) throw MissingReference("'" + parent.gameObject().name() + "' has no child " + std::to_string(index));
    Image* image = child->gameObject().GetComponent<Image>();
    if (!image) throw MissingReference("'" + child->gameObject().name() + "' carries no image");
    return image;
}

// A joystick drag: the value from the local point, at most length 1, and
// the knob placed on it. Returns the value.
Vector3 moveStick(const Image& background, Image& knob, Vector2 local) {
    // Maps local x from -w..0 and local y from 0..h onto -1..1, with screen height going into z.
    // With w = h = 200, the point (-50, 150) gives x = 0.5 and z = 0.5, and the knob lands at (50,
    // 50).
    const Rect r = background.rectTransform().rect();
    const float w = r.width, h = r.height;
    Vector3 v(2.0f * local.x / w + 1.0f, 0.0f, 2.0f * local.y / h - 1.0f);
    // Limits the stick to a circle: a corner value of (1, 1) becomes about (0.707, 0.707), while
    // shorter values keep their size.
    if (glm::length(v) > 1.0f) v = glm::normalize(v);
    knob.rectTransform().setAnchoredPosition({v.x * w * 0.5f, v.z * h * 0.5f});
    return v;
}

} // namespace

void mobileControls::Start() {
    // Without the hub the joysticks are still set up; the steps stop at their first
    // write to the hub instead.
    controlHub::findIfPresent(ctrlHub, outsideControls);
    joystickImg = childImage(*bgImgJoyRight, 0);
    joystickImgLeft = childImage(*bgImgJoyLeft, 0);
}

void mobileControls::OnPointerDrag(PointerEventData& event) {
    const Vector2 p = event.position;
    const int W = Screen::width();
    Vector2 local;
    // A joystick the touch layout hides (the split preset has no right stick) reads no drags:
    // a finger sliding off a button must not steer through a stick that is not on screen.
    if (bgImgJoyRight->gameObject().activeInHierarchy() &&
        RectTransform::ScreenPointToLocalPointInRectangle(bgImgJoyRight->rectTransform(), p,
                                                          event.pressEventCamera.get(), local) &&
        p.x > static_cast<float>(W / 2)) {
        inputVector = moveStick(*bgImgJoyRight, *joystickImg, local);
        outsideControls->Vertical = inputVector.z;
        outsideControls->Horizontal = inputVector.x;
    }
    if (bgImgJoyLeft->gameObject().activeInHierarchy() &&
        RectTransform::ScreenPointToLocalPointInRectangle(bgImgJoyLeft->rectTransform(), p,
                                                          event.pressEventCamera.get(), local) &&
        p.x < static_cast<float>(W / 2) && p.y < kLeftStickTopUnits * bgImgJoyLeft->rectTransform().canvasScale()) {
        inputVectorLeft = moveStick(*bgImgJoyLeft, *joystickImgLeft, local);
        outsideControls->VerticalMassShift = inputVectorLeft.z;
        outsideControls->HorizontalMassShift = inputVectorLeft.x;
    }
}

void mobileControls::OnPointerDown(PointerEventData& event) {
    GameObject* under = event.objectUnderPointer.get();
    const std::string name = under ? under->name() : std::string();
    if (name == "Stick") {
        // Sets the stick from the press position at once, without waiting for the pointer to move.
        OnPointerDrag(event);
    } else if (name == "Button_X") {
        outsideControls->rearBrakeOn = true;
    } else if (name == "Button_R") {
        outsideControls->restartBike = true;
    } else if (name == "Button_Rf") {
        outsideControls->fullRestartBike = true;
    } else if (name == "Button_E") {
        controlHub& hub = *outsideControls;
        // A toggle, unlike the other buttons, which stay on until the pointer is released.
        hub.ESPMode = !hub.ESPMode;
        Log::info(hub.ESPMode ? "Esp on" : "Esp off");
    } else if (name == "Button_rev") {
        outsideControls->reverse = true;
    }
}

void mobileControls::OnPointerUp(PointerEventData&) {
    // The knobs are centred before the hub is touched, so they return to rest even without a hub.
    // ESPMode is left out of the reset, so the chosen mode outlasts the touch.
    inputVector = Vector3(0.0f);
    joystickImg->rectTransform().setAnchoredPosition({0.0f, 0.0f});
    inputVectorLeft = Vector3(0.0f);
    joystickImgLeft->rectTransform().setAnchoredPosition({0.0f, 0.0f});
    controlHub& hub = *outsideControls;
    hub.rearBrakeOn = false;
    hub.restartBike = false;
    hub.fullRestartBike = false;
    hub.reverse = false;
    hub.Vertical = 0.0f;
    hub.Horizontal = 0.0f;
    hub.VerticalMassShift = 0.0f;
    hub.HorizontalMassShift = 0.0f;
}
