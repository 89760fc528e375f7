#include "input/TouchLayout.h"

#include "platform/input/display.h"
#include "platform/services/setting_keys.h"
#include "platform/services/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

using namespace platform;

VELOCORE_REGISTER(TouchLayout)

void TouchLayout::reflect(TypeBuilder<TouchLayout>& t) {
    t.field("defaultPreset", &TouchLayout::defaultPreset).unit("mm");
    t.field("splitPreset", &TouchLayout::splitPreset).unit("mm");
    t.field("minimumMillimetres", &TouchLayout::minimumMillimetres, ValueRange{1.0, 50.0}).unit("mm");
    t.operation("UsePreset", &TouchLayout::UsePreset);
    t.operation("ResetLayout", &TouchLayout::ResetLayout);
}

namespace {

constexpr float millimetresPerInch = 25.4f;

float pixelsPerMillimetre() { return Display::dpi() / millimetresPerInch; }

} // namespace

std::string TouchLayout::presetName() {
    return Settings::GetString(setting::touchLayout) == "split" ? "split" : "default";
}

void TouchLayout::UsePreset(std::string name) {
    Settings::SetString(setting::touchLayout, name == "split" ? "split" : "default");
    rebuild();
}

const std::vector<std::string>& TouchLayout::lines(const std::string& preset) const {
    return preset == "split" ? splitPreset : defaultPreset;
}

float TouchLayout::screenWidthMm() const { return static_cast<float>(Screen::width()) / pixelsPerMillimetre(); }
float TouchLayout::screenHeightMm() const { return static_cast<float>(Screen::height()) / pixelsPerMillimetre(); }

std::string TouchLayout::editsKey() const {
    return std::string(setting::touchLayoutEditsPrefix) + presetName() + "." + std::to_string(Screen::width()) + "x" +
           std::to_string(Screen::height());
}

void TouchLayout::Start() {
    // How big each control's knob is against the control, so a resized joystick keeps its look.
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        auto* rect = child->gameObject().GetComponent<RectTransform>();
        Transform* first = child->childCount() > 0 ? child->GetChild(0) : nullptr;
        auto* firstRect = first ? first->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect || !firstRect || firstRect->anchorMin != firstRect->anchorMax) continue;
        if (rect->sizeDelta.x > 0.0f && rect->sizeDelta.y > 0.0f)
            childRatio[child->gameObject().name()] = firstRect->sizeDelta / rect->sizeDelta;
    }
    rebuild();
}

void TouchLayout::Update() {
    const std::string key = presetName() + " " + std::to_string(Screen::width()) + "x" +
                            std::to_string(Screen::height()) + " " + std::to_string(Display::dpi());
    if (key != builtFor) rebuild();
}

void TouchLayout::rebuild() {
    builtFor = presetName() + " " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " " +
               std::to_string(Display::dpi());
    active = presetName();
    slots.clear();
    order.clear();
    const float W = screenWidthMm(), H = screenHeightMm();
    for (const std::string& line : lines(active)) {
        std::istringstream in(line);
        std::string name;
        float ax = 0, ay = 0, x = 0, y = 0, w = 0, h = 0;
        if (!(in >> name >> ax >> ay >> x >> y >> w >> h) || w <= 0.0f || h <= 0.0f) {
            Log::warning("TouchLayout: bad preset line '" + line + "' (expected NAME AX AY X Y W H)");
            continue;
        }
        const Rect r(ax * W + x - w * 0.5f, ay * H + y - h * 0.5f, w, h);
        slots[name] = {r, r};
        order.push_back(name);
    }
    // The player's edits for this preset and screen: "name x y w h;" groups.
    std::istringstream edits(Settings::GetString(editsKey()));
    std::string group;
    while (std::getline(edits, group, ';')) {
        std::istringstream in(group);
        std::string name;
        Rect r;
        if (!(in >> name >> r.x >> r.y >> r.width >> r.height)) continue;
        if (auto it = slots.find(name); it != slots.end()) it->second.current = r;
    }
    apply();
}

void TouchLayout::apply() {
    std::set<std::string> named;
    for (const std::vector<std::string>* preset : {&defaultPreset, &splitPreset}) {
        for (const std::string& line : *preset) named.insert(line.substr(0, line.find(' ')));
    }
    const float mm = pixelsPerMillimetre();
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& child = transform().GetChild(i)->gameObject();
        const auto slot = slots.find(child.name());
        if (slot == slots.end()) {
            // Controls only another preset uses are hidden in this one.
            if (named.contains(child.name())) child.SetActive(false);
            continue;
        }
        child.SetActive(true);
        auto* rect = child.GetComponent<RectTransform>();
        if (!rect) continue;
        const float scale = rect->canvasScale();
        const Rect& r = slot->second.current;
        const Vector2 size = Vector2(r.width, r.height) * mm / scale;
        const Vector2 corner = Vector2(r.x, r.y) * mm / scale;
        rect->anchorMin = rect->anchorMax = Vector2(0.0f);
        // The pivot stays as the scene has it: the joysticks measure touches from it.
        rect->anchoredPosition = corner + rect->pivot * size;
        rect->sizeDelta = size;
        if (auto ratio = childRatio.find(child.name()); ratio != childRatio.end()) {
            if (auto* knob = child.transform().GetChild(0)->gameObject().GetComponent<RectTransform>())
                knob->sizeDelta = size * ratio->second;
        }
    }
}

std::vector<std::string> TouchLayout::controls() const { return order; }

std::optional<Rect> TouchLayout::rectOf(const std::string& name) const {
    const auto it = slots.find(name);
    if (it == slots.end()) return std::nullopt;
    return it->second.current;
}

Rect TouchLayout::place(const std::string& name, Rect r) {
    const auto it = slots.find(name);
    if (it == slots.end()) return r;
    const float W = screenWidthMm(), H = screenHeightMm();
    r.width = std::clamp(r.width, minimumMillimetres, std::max(minimumMillimetres, W));
    r.height = std::clamp(r.height, minimumMillimetres, std::max(minimumMillimetres, H));
    r.x = std::clamp(r.x, 0.0f, std::max(0.0f, W - r.width));
    r.y = std::clamp(r.y, 0.0f, std::max(0.0f, H - r.height));
    it->second.current = r;
    apply();
    return r;
}

void TouchLayout::storeEdits() const {
    std::string text;
    for (const std::string& name : order) {
        const Slot& s = slots.at(name);
        if (s.current.x == s.preset.x && s.current.y == s.preset.y && s.current.width == s.preset.width &&
            s.current.height == s.preset.height)
            continue;
        char group[160];
        std::snprintf(group, sizeof group, "%s %.2f %.2f %.2f %.2f;", name.c_str(), s.current.x, s.current.y,
                      s.current.width, s.current.height);
        text += group;
    }
    if (text.empty()) {
        Settings::DeleteKey(editsKey());
    } else {
        Settings::SetString(editsKey(), text);
    }
}

void TouchLayout::ResetLayout() {
    Settings::DeleteKey(editsKey());
    rebuild();
}
