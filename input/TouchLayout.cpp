/*
 * Turns preset text lines into rectangles and writes them to the RectTransforms of the canvas's
 * children. Start has to record the scene's layout as default lines before the first apply, which
 * overwrites anchors, positions and sizes. rebuild parses the active preset into slots, shrinks
 * overlapping neighbours, moves controls out of the kept-clear area, lays stored edits on top and
 * calls apply. A slot holds the preset rectangle beside the current one: place changes only the
 * current one, and storeEdits saves those that differ. Update polls for a changed preset, screen
 * or density and rebuilds.
 */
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
    t.field("referenceDpi", &TouchLayout::referenceDpi, ValueRange{20.0, 2000.0}).unit("1/in");
    t.field("splitPreset", &TouchLayout::splitPreset).unit("mm");
    t.field("minimumMillimetres", &TouchLayout::minimumMillimetres, ValueRange{1.0, 50.0}).unit("mm");
    t.field("keepClear", &TouchLayout::keepClear, ValueRange{0.0, 1.0});
    t.operation("UsePreset", &TouchLayout::UsePreset);
    t.operation("ResetLayout", &TouchLayout::ResetLayout);
}

namespace {

constexpr float millimetresPerInch = 25.4f;

Rect scaled(const Rect& r, float f) { return {r.x * f, r.y * f, r.width * f, r.height * f}; }

} // namespace

float TouchLayout::dotsPerMillimetre() const { return referenceDpi / millimetresPerInch; }
// With referenceDpi 160, a 320 dpi display has 2 pixels per dot, so a screen 1280 pixels wide
// measures 640 dots.
float TouchLayout::pixelsPerDot() const { return Display::dpi() / referenceDpi; }
float TouchLayout::screenWidthDots() const { return static_cast<float>(Screen::width()) / pixelsPerDot(); }
float TouchLayout::screenHeightDots() const { return static_cast<float>(Screen::height()) / pixelsPerDot(); }

std::string TouchLayout::presetName() {
    return Settings::GetString(setting::touchLayout) == "split" ? "split" : "default";
}

void TouchLayout::UsePreset(std::string name) {
    Settings::SetString(setting::touchLayout, name == "split" ? "split" : "default");
    // rebuild also refreshes builtFor, so the next Update finds nothing changed and does not
    // repeat the work.
    rebuild();
}

const std::vector<std::string>& TouchLayout::lines(const std::string& preset) const {
    return preset == "split" ? splitPreset : defaultLines;
}

// Width and height are both in the key, so the two orientations of a device keep separate edits.
// Density is not, but the edits are in millimetres and keep their physical size.
std::string TouchLayout::editsKey() const {
    return std::string(setting::touchLayoutEditsPrefix) + presetName() + "." + std::to_string(Screen::width()) + "x" +
           std::to_string(Screen::height());
}

void TouchLayout::Start() {
    char line[160];
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        auto* rect = child->gameObject().GetComponent<RectTransform>();
        // The scene's own layout is the default preset: each control's centre from its anchor,
        // in dots (a canvas unit at the reference size is one dot).
        if (rect && child->gameObject().activeSelf() && rect->anchorMin == rect->anchorMax) {
            // With both anchors on one point, sizeDelta is the real size and the pivot can be
            // taken out: pivot (1, 0) at (-20, 10) with size 200 x 100 gives the centre (-120,
            // 60).
            const Vector2 centre = rect->anchoredPosition + (Vector2(0.5f) - rect->pivot) * rect->sizeDelta;
            // Nine significant digits bring a float back from text unchanged, so centre and size
            // survive the round trip through the line.
            std::snprintf(line, sizeof line, "%s %g %g %.9g %.9g %.9g %.9g", child->gameObject().name().c_str(),
                          rect->anchorMin.x, rect->anchorMin.y, centre.x, centre.y, rect->sizeDelta.x,
                          rect->sizeDelta.y);
            defaultLines.emplace_back(line);
        }
        // How big each control's knob is against the control, so a resized joystick keeps its look.
        Transform* first = child->childCount() > 0 ? child->GetChild(0) : nullptr;
        auto* firstRect = first ? first->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect || !firstRect || firstRect->anchorMin != firstRect->anchorMax) continue;
        // The check prevents a division by zero. An 80-unit knob in a 200-unit control gives 0.4,
        // so apply makes it 120 when the control becomes 300.
        if (rect->sizeDelta.x > 0.0f && rect->sizeDelta.y > 0.0f)
            childRatio[child->gameObject().name()] = firstRect->sizeDelta / rect->sizeDelta;
    }
    rebuild();
}

TouchLayout::BuiltFor TouchLayout::screenNow() {
    return {presetName() == "split", Screen::width(), Screen::height(), Display::dpi()};
}

void TouchLayout::Update() {
    // The setting is read again here each frame, so a preset written to the store by other means
    // than UsePreset is picked up too.
    if (screenNow() != builtFor) rebuild();
}

Rect TouchLayout::keptClear(Rect r) const {
    const float W = screenWidthDots(), H = screenHeightDots();
    const Rect clear(keepClear.x * W, keepClear.y * H, (keepClear.z - keepClear.x) * W, (keepClear.w - keepClear.y) * H);
    // Strict comparisons let a control rest against the area's edge. With keepClear 0.7 0 1 0.3 on
    // a 1000 x 500 dot screen the area is x 700 to 1000, y 0 to 150, and a control moved up to y
    // 150 no longer counts as overlapping.
    const bool overlaps = r.x < clear.xMax() && r.xMax() > clear.x && r.y < clear.yMax() && r.yMax() > clear.y;
    if (!overlaps) return r;
    // Up out of it where the screen has room, else to its left.
    if (clear.yMax() + r.height <= H) {
        r.y = clear.yMax();
    } else {
        r.x = std::max(0.0f, clear.x - r.width);
    }
    return r;
}

// Slots are made afresh, so a rectangle set by place but not yet saved with storeEdits is lost
// here.
void TouchLayout::rebuild() {
    builtFor = screenNow();
    active = presetName();
    slots.clear();
    order.clear();
    std::map<std::string, std::pair<float, float>> anchors;
    const float W = screenWidthDots(), H = screenHeightDots();
    const Canvas* canvas = gameObject().GetComponent<Canvas>();
    // Dots per canvas unit. At canvas scale 1.5 and 2 pixels per dot this is 0.75: an offset of
    // 200 units becomes 150 dots (300 pixels), while a size of 200 stays 200 dots (400 pixels).
    const float placeScale = canvas ? canvas->scale() / pixelsPerDot() : 1.0f;
    for (std::string line : lines(active)) {
        bool physical = active == "split";
        // A split line of only a name keeps that control where the default preset has it.
        if (physical && line.find(' ') == std::string::npos) {
            // The added space makes the whole name match, so "Button_R" does not pick up the line
            // of "Button_Rf". A name without a default line stays bare, fails the parse below and
            // is skipped with a warning.
            const auto same = std::find_if(defaultLines.begin(), defaultLines.end(),
                                           [&](const std::string& d) { return d.starts_with(line + " "); });
            if (same != defaultLines.end()) {
                line = *same;
                physical = false;
            }
        }
        std::istringstream in(line);
        std::string name;
        float ax = 0, ay = 0, x = 0, y = 0, w = 0, h = 0;
        if (!(in >> name >> ax >> ay >> x >> y >> w >> h) || w <= 0.0f || h <= 0.0f) {
            Log::warning("TouchLayout: bad preset line '" + line + "' (expected NAME AX AY X Y W H, or NAME)");
            continue;
        }
        // The scene's own arrangement scales with the screen as the canvas scales it; only the
        // sizes are physical. A split line is millimetres throughout.
        const float toPlace = physical ? dotsPerMillimetre() : placeScale;
        const float toSize = physical ? dotsPerMillimetre() : 1.0f;
        x *= toPlace, y *= toPlace, w *= toSize, h *= toSize;
        // The line gives a centre, the Rect a lower-left corner. For a split line "1 0 -10 10 12
        // 12" at 160 dots per inch on a screen 1000 dots wide, the corner is about (899.2, 25.2)
        // and the side 75.6.
        const Rect r(ax * W + x - w * 0.5f, ay * H + y - h * 0.5f, w, h);
        slots[name] = {r, r};
        order.push_back(name);
        anchors[name] = {ax, ay};
    }
    // This comes before the lift, which has to be measured from the shrunken rectangles.
    separate();
    // Controls that share an anchor move out of the kept-clear area together, by the most any
    // of them needs, so a column of buttons keeps its spacing.
    std::map<std::pair<float, float>, float> lift;
    for (const auto& [name, slot] : slots) {
        const Rect moved = keptClear(slot.preset);
        // A new entry starts at 0, and a control that can only go left adds nothing. If the area
        // ends at 150 and two buttons on one anchor sit at 0 and 100, they need 150 and 50; both
        // rise by 150, to 150 and 250.
        float& up = lift[anchors[name]];
        up = std::max(up, moved.y - slot.preset.y);
    }
    for (auto& [name, slot] : slots) {
        slot.preset.y += lift[anchors[name]];
        // The second check moves those with no room above to the left. Setting both rectangles
        // equal is what lets storeEdits recognise an untouched control.
        slot.current = slot.preset = keptClear(slot.preset);
    }
    // The player's edits for this preset and screen: "name x y w h;" groups in millimetres.
    std::istringstream edits(Settings::GetString(editsKey()));
    std::string group;
    while (std::getline(edits, group, ';')) {
        std::istringstream in(group);
        std::string name;
        Rect r;
        if (!(in >> name >> r.x >> r.y >> r.width >> r.height)) continue;
        // Only current is replaced, so the edit still differs from the preset and the next
        // storeEdits writes it again. Names this preset lacks are ignored.
        if (auto it = slots.find(name); it != slots.end()) it->second.current = scaled(r, dotsPerMillimetre());
    }
    apply();
}

void TouchLayout::separate() {
    // Physical sizes on a screen the arrangement was not drawn for can make neighbours overlap:
    // such a pair shrinks about its centres until the two just touch, never below the minimum.
    const float least = minimumMillimetres * dotsPerMillimetre();
    // One pass over the pairs is enough: a control only shrinks about its own centre, so it cannot
    // run into one it was already clear of.
    for (std::size_t i = 0; i < order.size(); ++i) {
        for (std::size_t j = i + 1; j < order.size(); ++j) {
            Rect& a = slots[order[i]].preset;
            Rect& b = slots[order[j]].preset;
            const Vector2 gap = glm::abs(a.center() - b.center());
            const float fx = gap.x / ((a.width + b.width) * 0.5f), fy = gap.y / ((a.height + b.height) * 0.5f);
            // Each ratio is centre distance over the sum of half sizes, and 1 on either axis means
            // apart. The larger one needs the least shrinking: two 100-dot squares 80 apart in x
            // and 10 in y give 0.8 and become 80 wide, just touching.
            const float f = std::max(fx, fy);
            if (f >= 1.0f) continue;
            for (Rect* r : {&a, &b}) {
                const Vector2 c = r->center();
                // The floor acts on the shorter side and both sides share the factor, keeping the
                // proportions. With a minimum of 56.7 dots, a 60 x 100 control at f 0.8 gets 0.945
                // and ends at 56.7 x 94.5.
                const float k = std::max(f, least / std::min(r->width, r->height));
                // A control already at or under the minimum would otherwise be enlarged.
                if (k >= 1.0f) continue;
                r->width *= k, r->height *= k;
                r->x = c.x - r->width * 0.5f, r->y = c.y - r->height * 0.5f;
            }
        }
    }
    for (auto& [name, slot] : slots) slot.current = slot.preset;
}

void TouchLayout::apply() {
    // Collects the names from both presets, so that a child named in neither is left exactly as
    // the scene has it.
    std::set<std::string> named;
    for (const std::vector<std::string>* preset : {&defaultLines, &splitPreset}) {
        for (const std::string& line : *preset) named.insert(line.substr(0, line.find(' ')));
    }
    const float px = pixelsPerDot();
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
        // Canvas units per dot: 2 pixels per dot at canvas scale 1.5 gives 1.333, so 200 dots
        // become 266.7 units.
        const float perUnit = px / rect->canvasScale();
        const Rect& r = slot->second.current;
        const Vector2 size = Vector2(r.width, r.height) * perUnit;
        const Vector2 corner = Vector2(r.x, r.y) * perUnit;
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
    return scaled(it->second.current, 1.0f / dotsPerMillimetre());
}

Rect TouchLayout::place(const std::string& name, Rect mm) {
    const auto it = slots.find(name);
    if (it == slots.end()) return mm;
    const float W = screenWidthDots() / dotsPerMillimetre(), H = screenHeightDots() / dotsPerMillimetre();
    // The inner max keeps the upper bound from falling below the lower one on a tiny screen, which
    // std::clamp does not allow.
    mm.width = std::clamp(mm.width, minimumMillimetres, std::max(minimumMillimetres, W));
    mm.height = std::clamp(mm.height, minimumMillimetres, std::max(minimumMillimetres, H));
    // Position follows size because its range depends on the final width: on a 100 mm screen a 20
    // mm control asked for at x 95 lands at 80.
    mm.x = std::clamp(mm.x, 0.0f, std::max(0.0f, W - mm.width));
    mm.y = std::clamp(mm.y, 0.0f, std::max(0.0f, H - mm.height));
    it->second.current = keptClear(scaled(mm, dotsPerMillimetre()));
    apply();
    return *rectOf(name);
}

void TouchLayout::storeEdits() const {
    std::string text;
    for (const std::string& name : order) {
        const Slot& s = slots.at(name);
        // Exact comparison works because rebuild copies preset into current; only a stored edit or
        // place makes them differ.
        if (s.current.x == s.preset.x && s.current.y == s.preset.y && s.current.width == s.preset.width &&
            s.current.height == s.preset.height)
            continue;
        const Rect mm = scaled(s.current, 1.0f / dotsPerMillimetre());
        char group[160];
        std::snprintf(group, sizeof group, "%s %.2f %.2f %.2f %.2f;", name.c_str(), mm.x, mm.y, mm.width, mm.height);
        text += group;
    }
    if (text.empty()) {
        Settings::DeleteKey(editsKey());
    } else {
        Settings::SetString(editsKey(), text);
    }
}

void TouchLayout::ResetLayout() {
    // The key has to go before rebuild, which would read the edits back in. Edits for the other
    // preset and other screen sizes remain.
    Settings::DeleteKey(editsKey());
    rebuild();
}
