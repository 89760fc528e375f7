// The retained UI: rectangles under anchors, pivots and canvas scale, the screen to
// local conversion, pointer routing (topmost target, a drag stays with its control,
// pointers on their own), buttons bound to operations by name and refused at load
// when the operation is unknown, the touch-controls canvas, and what reaches the draw list.
#include "tests/platform/ui/ui_fixture.h"

#include "platform/ui/button.h"
#include "platform/ui/gui.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_behaviour.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using uitest::rect;
using uitest::UiWorld;

namespace {

// Records the pointer events it is given.
class PointerProbe : public PointerBehaviour {
    VELOCORE_COMPONENT(PointerProbe)
public:
    // One event as a plain copy, since the tests look at it after the dispatch has ended. The kind
    // is 'D' for down, 'M' for drag and 'U' for up.
    struct Seen {
        char kind;
        int id;
        Vector2 position;
        std::string under;
        bool hadCamera;
    };
    std::vector<Seen> seen;
    void OnPointerDown(PointerEventData& e) override { note('D', e); }
    void OnPointerDrag(PointerEventData& e) override { note('M', e); }
    void OnPointerUp(PointerEventData& e) override { note('U', e); }

private:
    // The three handlers share this, so the order of entries in seen is the order in which the
    // events arrived. A pointer over no object is stored with an empty name, which the tests
    // compare against.
    void note(char k, PointerEventData& e) {
        seen.push_back({k, e.pointerId, e.position, e.objectUnderPointer ? e.objectUnderPointer->name() : "",
                        e.pressEventCamera.get() != nullptr});
    }
};

// Counts the calls a button makes.
class ClickTarget : public Behaviour {
    VELOCORE_COMPONENT(ClickTarget)
public:
    int restarts = 0;
    // Starts at -1, a level no test passes, so a GoTo that was not called cannot look like one
    // that was.
    int lastLevel = -1;
    void Restart() { ++restarts; }
    void GoTo(int level) { lastLevel = level; }
};

VELOCORE_REGISTER(PointerProbe)
VELOCORE_REGISTER(ClickTarget)
void PointerProbe::reflect(TypeBuilder<PointerProbe>&) {}
// The names given here are the part after the dot in a scene's "ClickTarget.Restart", so renaming
// one breaks the scenes below. GoTo takes an int and needs an "arg" in the binding; Restart must
// have none.
void ClickTarget::reflect(TypeBuilder<ClickTarget>& t) {
    t.operation("Restart", &ClickTarget::Restart);
    t.operation("GoTo", &ClickTarget::GoTo);
}

// Wraps the children in a single Canvas at constant pixel size. The extra text goes straight after
// the scaleMode value, so it has to begin with a comma. It may name scaleMode again: the 2560 by
// 1440 case does, and its doubled pixel sizes hold only if the later value wins.
std::string canvas(const std::string& children, const std::string& extra = "") {
    return R"({"objects": [{"name": "UI", "components": [{"type": "Canvas", "scaleMode": "constantPixelSize")" + extra +
           R"(}], "children": [)" + children + "]}]}";
}

} // namespace

TEST(RectTransformTest, ScreenPointToLocalFollowsAnchorsPivotsAndCanvasScale) {
    // Screen points and pixel rectangles count from the screen's lower-left corner. The local
    // point is measured from the rectangle's pivot in canvas units, before scaling.
    struct Case {
        const char* what;
        int screenW, screenH;
        const char* canvasExtra;
        const char* anchor;
        const char* pivot;
        const char* pos;
        const char* size;
        Vector2 screen;
        Vector2 local;
        Rect pixels;
    };
    // Second case traced: the anchor is at (1280, 0) and the offset (-20, 10) puts the pivot at
    // (1260, 10). A 200 by 100 box with its pivot at the lower right spans x 1060 to 1260 and y 10
    // to 110, and the screen point (1160, 60) is (-100, 50) from the pivot. With scale factor 2
    // the pivot lands at (20, 20), so (40, 40) is 20 pixels away, which is 10 units.
    const Case cases[] = {
        {"centre anchor, centre pivot", 1280, 720, "", "[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[100, 50]",
         {640, 360}, {0, 0}, {590, 335, 100, 50}},
        {"lower-right anchor and pivot: local origin at the lower-right corner", 1280, 720, "", "[1, 0]", "[1, 0]",
         "[-20, 10]", "[200, 100]", {1160, 60}, {-100, 50}, {1060, 10, 200, 100}},
        {"lower-left anchor, centre pivot", 1280, 720, "", "[0, 0]", "[0.5, 0.5]", "[100, 100]", "[80, 80]",
         {60, 60}, {-40, -40}, {60, 60, 80, 80}},
        {"scale factor 2 halves local distances", 1280, 720, R"(, "scaleFactor": 2)", "[0, 0]", "[0, 0]", "[10, 10]",
         "[50, 50]", {40, 40}, {10, 10}, {20, 20, 100, 100}},
        {"scale with screen size at twice the reference", 2560, 1440,
         R"(, "scaleMode": "scaleWithScreenSize", "referenceResolution": [1280, 720])", "[1, 0]", "[1, 0]", "[0, 0]",
         "[100, 100]", {2560, 0}, {0, 0}, {2360, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        UiWorld w(c.screenW, c.screenH);
        Scene& s = w.load(canvas(R"({"name": "R", "components": [)" + rect(c.anchor, c.pivot, c.pos, c.size) + "]}",
                                 c.canvasExtra));
        const RectTransform& rt = *s.Find("R")->GetComponent<RectTransform>();
        // Filled with a value no case expects, because two cases expect (0, 0) and a zero start
        // would hide a conversion that wrote nothing.
        Vector2 local(999.0f);
        ASSERT_TRUE(rt.screenPointToLocalPoint(c.screen, local)) << c.what;
        EXPECT_NEAR(local.x, c.local.x, 1e-3f) << c.what;
        EXPECT_NEAR(local.y, c.local.y, 1e-3f) << c.what;
        const Rect px = rt.pixelRect();
        EXPECT_NEAR(px.x, c.pixels.x, 1e-3f) << c.what;
        EXPECT_NEAR(px.y, c.pixels.y, 1e-3f) << c.what;
        EXPECT_NEAR(px.width, c.pixels.width, 1e-3f) << c.what;
        EXPECT_NEAR(px.height, c.pixels.height, 1e-3f) << c.what;
    }
}

TEST(RectTransformTest, NestedRectanglesStretchWithTheirParentAndOutsideACanvasTheConversionFails) {
    UiWorld w;
    Scene& s = w.load(canvas(R"({"name": "Panel", "components": [)" +
                             rect("[0, 0]", "[0, 0]", "[100, 100]", "[400, 200]") +
                             R"(], "children": [{"name": "Fill", "components": [{"type": "RectTransform",
                             "anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0, 0], "sizeDelta": [-10, -20]}]}]})"));
    // The panel covers x 100 to 500 and y 100 to 300. Anchors from 0.5 to 1 across give Fill the
    // right half, 200 wide from x = 300, and its full height of 200. The negative sizeDelta takes
    // 10 and 20 off, leaving 190 by 180, and the pivot at [0, 0] keeps the lower-left corner in
    // place.
    const Rect px = s.Find("Fill")->GetComponent<RectTransform>()->pixelRect();
    EXPECT_EQ(px, Rect(300, 100, 190, 180));

    // Created at the top of the scene with no canvas above it, so there is no scale or root
    // rectangle to convert against.
    GameObject& loose = s.CreateObject("loose");
    auto& rt = loose.AddComponent<RectTransform>();
    // A failed conversion must leave the caller's value as it was, so the 7 has to survive.
    Vector2 local(7.0f);
    EXPECT_FALSE(rt.screenPointToLocalPoint({10, 10}, local));
    EXPECT_EQ(local, Vector2(7.0f));
}

// Later siblings lie on top, so Front covers Back and Glass covers both. Glass is not a raycast
// target, so the press passes through it to Front even though it is drawn last.
TEST(PointerRoutingTest, DownGoesToTheTopmostTargetAndTheDragAndReleaseStayWithIt) {
    UiWorld w;
    Scene& s = w.load(canvas(
        R"({"name": "Back", "components": [)" + rect("[0, 0]", "[0, 0]", "[0, 0]", "[400, 400]") +
        R"(, {"type": "Image"}, {"type": "PointerProbe"}]},
           {"name": "Front", "components": [)" + rect("[0, 0]", "[0, 0]", "[100, 100]", "[100, 100]") +
        R"(, {"type": "Image"}, {"type": "PointerProbe"}]},
           {"name": "Glass", "components": [)" + rect("[0, 0]", "[0, 0]", "[0, 0]", "[400, 400]") +
        R"(, {"type": "Image", "raycastTarget": false, "color": [1, 1, 1, 0.2]}]},
           {"name": "Camera", "components": [{"type": "Camera"}]})"));
    auto& back = *s.Find("Back")->GetComponent<PointerProbe>();
    auto& front = *s.Find("Front")->GetComponent<PointerProbe>();

    w.send({UiWorld::down(3, 150, 150)});
    // The first move leaves Front's 100 to 200 square but is still over Back; the second is off
    // the screen. Both go to Front, and both are kept although they were sent in one batch.
    w.send({UiWorld::move(3, 350, 20), UiWorld::move(3, 2000, -50)});
    w.send({UiWorld::up(3, 2000, -50)});
    // One down, two drags and one up, all on the control that took the press.
    ASSERT_EQ(front.seen.size(), 4u);
    EXPECT_TRUE(back.seen.empty());
    EXPECT_EQ(front.seen[0].kind, 'D');
    EXPECT_EQ(front.seen[0].under, "Front");
    // The press carries a camera; the scene holds a Camera object for this check.
    EXPECT_TRUE(front.seen[0].hadCamera);
    EXPECT_EQ(front.seen[1].kind, 'M');
    // The receiver and the object under the pointer are separate things: Front gets the drag while
    // the event names Back.
    EXPECT_EQ(front.seen[1].under, "Back");
    EXPECT_EQ(front.seen[2].position, Vector2(2000, -50));
    EXPECT_EQ(front.seen[2].under, "");
    EXPECT_EQ(front.seen[3].kind, 'U');
    // The release must drop the pointer's entry even though it happened off the screen, or the id
    // would stay bound to Front.
    EXPECT_EQ(w.ui->router().activePointers(), 0u);

    // A pointer that went down on nothing stays nobody's, even when it moves over a control.
    w.send({UiWorld::down(4, 900, 600)});
    w.send({UiWorld::move(4, 150, 150), UiWorld::up(4, 150, 150)});
    // Still the four events from pointer 3: neither the move nor the release of pointer 4 inside
    // Front was delivered.
    EXPECT_EQ(front.seen.size(), 4u);
}

TEST(PointerRoutingTest, EachPointerIsTrackedOnItsOwn) {
    UiWorld w;
    Scene& s = w.load(canvas(
        R"({"name": "Left", "components": [)" + rect("[0, 0]", "[0, 0]", "[0, 0]", "[200, 200]") +
        R"(, {"type": "Image", "shape": "circle"}, {"type": "PointerProbe"}]},
           {"name": "Right", "components": [)" + rect("[1, 0]", "[1, 0]", "[0, 0]", "[200, 200]") +
        R"(, {"type": "Image"}, {"type": "PointerProbe"}]})"));
    auto& left = *s.Find("Left")->GetComponent<PointerProbe>();
    auto& right = *s.Find("Right")->GetComponent<PointerProbe>();

    // The circle's corner is not the circle.
    w.send({UiWorld::down(9, 5, 5)});
    // The point (5, 5) is inside the 200 by 200 box but about 134 pixels from the centre at (100,
    // 100), beyond the radius of 100.
    EXPECT_TRUE(left.seen.empty());
    // Ends pointer 9 so that it is not counted among the active pointers at the end.
    w.send({UiWorld::up(9, 5, 5)});

    w.send({UiWorld::down(0, 100, 100), UiWorld::down(1, 1180, 100)});
    // The moves come in the opposite order to the presses, so matching events to controls by
    // position in the batch instead of by id would fail.
    w.send({UiWorld::move(1, 1150, 120), UiWorld::move(0, 120, 90)});
    w.send({UiWorld::up(1, 1150, 120)});
    w.send({UiWorld::move(0, 130, 80)});
    // Left has a down and two drags, Right a down, a drag and an up. Lifting pointer 1 must not
    // end pointer 0's drag.
    ASSERT_EQ(left.seen.size(), 3u);
    ASSERT_EQ(right.seen.size(), 3u);
    for (const auto& e : left.seen) EXPECT_EQ(e.id, 0);
    for (const auto& e : right.seen) EXPECT_EQ(e.id, 1);
    EXPECT_EQ(right.seen.back().kind, 'U');
    EXPECT_EQ(left.seen.back().kind, 'M');
    // Pointer 0 has not been released, so one entry remains.
    EXPECT_EQ(w.ui->router().activePointers(), 1u);
}

// The caption is a raycast target covering x 10 to 90 and y 40 to 60, so a press at (50, 50) hits
// the caption and has to climb to its parent, the button. The release is judged the same way: a
// child of the button counts as the button.
TEST(ButtonTest, ClickCallsTheBoundOperationsOnlyWhenReleasedOverTheButton) {
    UiWorld w;
    Scene& s = w.load(R"({"objects": [{"name": "Target", "components": [{"type": "ClickTarget"}]},
        {"name": "UI", "components": [{"type": "Canvas", "scaleMode": "constantPixelSize"}], "children": [
        {"name": "Restart", "components": [)" + rect("[0, 0]", "[0, 0]", "[0, 0]", "[100, 100]") +
                      R"(, {"type": "Image"}, {"type": "Button", "onClick": [
            {"object": "Target", "call": "ClickTarget.Restart"},
            {"object": "Target", "call": "ClickTarget.GoTo", "arg": 3}]}],
         "children": [{"name": "Caption", "components": [)" + rect("[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[80, 20]") +
                      R"(, {"type": "Text", "text": "Go", "raycastTarget": true}]}]}]}]})");
    auto& target = *s.Find("Target")->GetComponent<ClickTarget>();
    auto& button = *s.Find("Restart")->GetComponent<Button>();

    w.send({UiWorld::down(0, 50, 50)});
    EXPECT_TRUE(button.pressed());
    w.send({UiWorld::up(0, 50, 50)}); // over its caption: still the button
    EXPECT_EQ(target.restarts, 1);
    // Both onClick entries ran on the one click, the second with the 3 from its "arg".
    EXPECT_EQ(target.lastLevel, 3);
    EXPECT_FALSE(button.pressed());

    w.send({UiWorld::down(0, 50, 50)});
    // The button still gets the release, since it holds the pointer, but (300, 300) is outside its
    // 100 by 100 box, so the count stays at 1.
    w.send({UiWorld::move(0, 300, 300), UiWorld::up(0, 300, 300)}); // slid off: no click
    EXPECT_EQ(target.restarts, 1);
}

// Each bad binding follows a good one, so the expected path must say onClick/1; an error that
// reported the list or its first entry would not match. The scene has no object T, so the faults
// in call and arg must be found without first finding the target.
TEST(ButtonTest, AnUnknownOperationOrABadArgumentIsRefusedAtLoadWithFileAndPath) {
    // The expected text is a fragment looked for inside the message, so the wording around it may
    // change.
    struct Case {
        const char* call;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"object": "T", "call": "ClickTarget.Explode"})", "/objects/0/components/1/onClick/1/call",
         "no operation 'Explode'"},
        {R"({"object": "T", "call": "NoSuchType.Restart"})", "/objects/0/components/1/onClick/1/call",
         "unknown component type"},
        {R"({"object": "T", "call": "Restart"})", "/objects/0/components/1/onClick/1/call", "Type.Operation"},
        {R"({"object": "T", "call": "ClickTarget.GoTo"})", "/objects/0/components/1/onClick/1/arg", "needs an argument"},
        {R"({"object": "T", "call": "ClickTarget.GoTo", "arg": "two"})", "/objects/0/components/1/onClick/1/arg",
         "takes an integer"},
        {R"({"object": "T", "call": "ClickTarget.Restart", "arg": 1})", "/objects/0/components/1/onClick/1/arg",
         "takes no argument"},
        {R"({"call": "ClickTarget.Restart"})", "/objects/0/components/1/onClick/1/object", "name of the object"},
    };
    for (const Case& c : cases) {
        const std::string text = R"({"objects": [{"name": "B", "components": [{"type": "RectTransform"},
            {"type": "Button", "onClick": [{"object": "T", "call": "ClickTarget.Restart"}, )" +
                                 std::string(c.call) + "]}]}]}";
        try {
            SceneLoader::loadText(text, "levels/menu.json", "menu", -1, VELOCORE_CONTENT_DIR);
            // Without this a load that threw nothing would pass, because the checks are all in the
            // catch block.
            ADD_FAILURE() << c.call << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "levels/menu.json");
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        }
    }
}

// In the first world the canvas starts hidden and a finger brings it up; in the second the
// controls are asked for before loading and show with no touch at all.
TEST(TouchCanvasTest, HiddenUntilAskedForOrTouched) {
    const std::string scene = R"({"objects": [{"name": "Keys"}, {"name": "Touch", "components": [{"type": "Canvas",
        "touchControls": true, "showOnDesktop": false}, {"type": "PointerProbe"}],
        "children": [{"name": "Pad", "components": [)" + rect("[0, 0]", "[0, 0]", "[0, 0]", "[100, 100]") +
                              R"(, {"type": "Image"}]}]}]})";
    {
        UiWorld w;
        Scene& s = w.load(scene);
        w.frame();
        EXPECT_TRUE(w.ui->drawList().empty());
        // A mouse click does not count as a touch and finds nothing to press.
        w.send({{PointerEvent::Phase::Down, -1, {50, 50}, false}});
        EXPECT_TRUE(s.Find("Touch")->GetComponent<PointerProbe>()->seen.empty());
        // The first finger shows the controls and presses them at once.
        w.send({UiWorld::down(0, 50, 50)});
        // The press that reveals the controls must itself be delivered, not swallowed. The finger
        // lands on Pad, while the probe is on the canvas object, so the event also has to climb to
        // the parent.
        EXPECT_EQ(s.Find("Touch")->GetComponent<PointerProbe>()->seen.size(), 1u);
        EXPECT_FALSE(w.ui->drawList().empty());
    }
    {
        UiWorld w;
        // Set before the scene loads, so the setting must also reach canvases that arrive later.
        w.ui->setTouchControls(true);
        w.load(scene);
        w.frame();
        EXPECT_FALSE(w.ui->drawList().empty());
    }
}

// Batches break where the texture changes. A's face and icon and B's ring use none and can merge
// across the two objects; B's label comes last and needs the atlas, which makes two. An icon drawn
// from a texture would add batches.
TEST(UiDrawingTest, ShapesOfACanvasShareOnePlainBatchTextTheAtlas) {
    UiWorld w;
    w.load(canvas(
        R"({"name": "A", "components": [)" + rect("[0, 0]", "[0, 0]", "[10, 10]", "[100, 100]") +
        R"(, {"type": "Image", "shape": "rounded", "icon": "restart"}]},
           {"name": "B", "components": [)" + rect("[0, 0]", "[0, 0]", "[200, 10]", "[100, 100]") +
        R"(, {"type": "Image", "shape": "ring"}, {"type": "Text", "text": "Hello"}]})"));
    w.frame();
    const DrawList& list = w.ui->drawList();
    // The rounded face, its arrow and the next control's ring in one run of plain colour; the
    // label after them from the font atlas.
    ASSERT_EQ(list.batches.size(), 2u);
    // A null texture marks a batch of plain colour.
    EXPECT_EQ(list.batches[0].texture, nullptr);
    ASSERT_NE(list.batches[1].texture, nullptr);
    EXPECT_EQ(list.batches[1].texture->name, "font_atlas");
    // Every vertex lies on the screen, upper-left origin: both images sit at the bottom.
    for (const UiVertex& v : list.vertices) {
        // The boxes span y 10 to 110 from the bottom, which is 610 to 710 counted from the top;
        // the limits leave two pixels more on each side for soft edges.
        EXPECT_GE(v.y, 720.0f - 112.0f);
        EXPECT_LE(v.y, 720.0f - 8.0f);
    }
}

namespace {

// Vertices, indices and batches as bytes, to compare two frames' lists.
std::string listBytes(const DrawList& list) {
    std::string out(reinterpret_cast<const char*>(list.vertices.data()), list.vertices.size() * sizeof(UiVertex));
    out.append(reinterpret_cast<const char*>(list.indices.data()), list.indices.size() * sizeof(std::uint32_t));
    // The texture goes in as a pointer, not as its pixels, so two lists can be compared only when
    // they come from the same world, as in the test below.
    for (const DrawBatch& b : list.batches) {
        out.append(reinterpret_cast<const char*>(&b), sizeof b);
    }
    return out;
}

} // namespace

// For each change: paint once, prove that an idle frame reuses the geometry byte for byte, apply
// the change, then prove that the next frame repaints and the bytes differ. A newly added visual
// property needs an entry here, or a canvas that keeps stale geometry after it changes goes
// unnoticed.
TEST(UiDrawingTest, ACanvasIsPaintedAfreshOnlyWhenSomethingOnItChanges) {
    const std::string scene = canvas(
        R"({"name": "Brake", "components": [)" + rect("[0, 0]", "[0, 0]", "[20, 20]", "[100, 100]") +
        R"(, {"type": "Image", "shape": "circle", "icon": "brake"}, {"type": "Button"}],
            "children": [{"name": "Label", "components": [)" + rect("[0.5, 0]", "[0.5, 1]", "[0, 0]", "[120, 20]") +
        R"(, {"type": "Text", "text": "BRAKE"}]}]},
           {"name": "Pause", "components": [)" + rect("[1, 1]", "[1, 1]", "[-20, -20]", "[80, 80]") +
        R"(, {"type": "Image", "shape": "ring", "ringThickness": 4}]})");
    // The function only makes the change; the loop runs the frame that has to notice it.
    struct Change {
        const char* what;
        std::function<void(UiWorld&, Scene&)> apply;
    };
    // Several entries just assign a field and call no setter, so the painter has to notice a
    // change without being told. The press is queued in pointers->next for the loop's own frame,
    // and (70, 70) is the middle of the Brake button.
    const Change changes[] = {
        {"a colour", [](UiWorld&, Scene& s) { s.Find("Pause")->GetComponent<Image>()->color = Vector4(1, 0, 0, 1); }},
        {"an icon's colour", [](UiWorld&, Scene& s) { s.Find("Brake")->GetComponent<Image>()->iconColor.a = 0.5f; }},
        {"an icon", [](UiWorld&, Scene& s) { s.Find("Brake")->GetComponent<Image>()->icon.name = "restart"; }},
        {"a shape", [](UiWorld&, Scene& s) { s.Find("Pause")->GetComponent<Image>()->shape = ImageShape::Rounded; }},
        {"a ring's thickness", [](UiWorld&, Scene& s) { s.Find("Pause")->GetComponent<Image>()->ringThickness = 9; }},
        {"a text", [](UiWorld&, Scene& s) { s.Find("Label")->GetComponent<Text>()->text = "STOP"; }},
        {"a text's colour", [](UiWorld&, Scene& s) { s.Find("Label")->GetComponent<Text>()->color.g = 0.2f; }},
        {"a text's size", [](UiWorld&, Scene& s) { s.Find("Label")->GetComponent<Text>()->fontSize = 9; }},
        {"a button pressed", [](UiWorld& w, Scene&) { w.pointers->next = {UiWorld::down(0, 70, 70)}; }},
        {"an object hidden", [](UiWorld&, Scene& s) { s.Find("Label")->SetActive(false); }},
        {"an image switched off", [](UiWorld&, Scene& s) { s.Find("Pause")->GetComponent<Image>()->setEnabled(false); }},
        {"a rectangle moved",
         [](UiWorld&, Scene& s) { s.Find("Brake")->GetComponent<RectTransform>()->setAnchoredPosition({40, 20}); }},
        {"the screen resized", [](UiWorld& w, Scene&) { w.ui->setScreenSize(1920, 1080); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // A new world for each entry, so no change is masked by an earlier one and the first frame
        // has to paint.
        UiWorld w;
        Scene& s = w.load(scene);
        w.frame();
        EXPECT_EQ(w.ui->painter().repainted(CanvasLayer::Hud), 1);
        const std::string painted = listBytes(w.ui->drawList());
        // Nothing changed (once the first frame's text has grown the font atlas): the kept
        // geometry is what painting drew.
        w.frame();
        // The second idle frame is the one measured: the one before it may still repaint because
        // the atlas grew.
        w.frame();
        // The counts are those of the latest frame, not running totals: repainted was 1 after the
        // first frame and must be 0 here. The scene has one canvas, so 1 means all of it.
        EXPECT_EQ(w.ui->painter().reused(CanvasLayer::Hud), 1);
        EXPECT_EQ(w.ui->painter().repainted(CanvasLayer::Hud), 0);
        // Compared inside EXPECT_TRUE so that a failure prints the message and not the raw bytes.
        EXPECT_TRUE(listBytes(w.ui->drawList()) == painted) << "the kept geometry differs from the painted";
        c.apply(w, s);
        w.frame();
        EXPECT_EQ(w.ui->painter().repainted(CanvasLayer::Hud), 1);
        // The repaint count alone is not enough: painting again from old values would raise it and
        // still give the same bytes.
        EXPECT_TRUE(listBytes(w.ui->drawList()) != painted) << "the change is not drawn";
    }
}

// Each component is valid except for one field, and the path must end in that field's name. The
// cases cover unknown names for a shape, an icon, an alignment and a scale mode, and a sprite
// whose asset does not exist.
TEST(UiSceneDataTest, BadShapesAnchorsAndIconsAreRefusedWithTheirPath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "Image", "shape": "star"})", "/objects/0/components/0/shape"},
        {R"({"type": "Image", "icon": "rocket"})", "/objects/0/components/0/icon"},
        {R"({"type": "Image", "sprite": {"asset": "texture/nothing"}})", "/objects/0/components/0/sprite"},
        {R"({"type": "Text", "alignment": "middle"})", "/objects/0/components/0/alignment"},
        {R"({"type": "Canvas", "scaleMode": "stretch"})", "/objects/0/components/0/scaleMode"},
    };
    for (const auto& [component, path] : cases) {
        try {
            SceneLoader::loadText(std::string(R"({"objects": [{"name": "X", "components": [)") + component + "]}]}",
                                  "ui.json", "ui", -1, VELOCORE_CONTENT_DIR);
            // Loading without an error is itself the failure, since the path is checked only in
            // the catch block.
            ADD_FAILURE() << component << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), path) << e.what();
        }
    }
}

// A run where nothing draws the list turns painting off: the canvases and the immediate GUI
// add nothing, though the GUI still refuses a missing picture as it does while painting.
TEST(UiDrawingTest, PaintingOffLeavesTheListEmptyAndStillRefusesAMissingTexture) {
    UiWorld w;
    w.load(canvas(R"({"name": "A", "components": [)" + rect("[0, 0]", "[0, 0]", "[10, 10]", "[100, 100]") +
                  R"(, {"type": "Image"}, {"type": "Text", "text": "Hello"}]})"));
    // On, off, on: the off frame must clear what the frame before it drew, and the last one shows
    // that painting comes back in the same world with no reload.
    for (const bool painting : {true, false, true}) {
        w.ui->setPainting(painting);
        w.frame();
        // Checked before the GUI calls, so what is in the list here came from the frame alone.
        EXPECT_EQ(w.ui->drawList().empty(), !painting) << "canvas, painting " << painting;
        GUI::DrawRect(Rect{0, 0, 10, 10}, Vector4(1.0f));
        GUI::Label(Rect{0, 20, 100, 20}, "label");
        EXPECT_EQ(w.ui->drawList().empty(), !painting) << "GUI, painting " << painting;
        // An empty Texture2D refers to no picture. The throw is expected in all three passes, so
        // the check for a missing picture must come before any early return for painting being
        // off.
        EXPECT_THROW(GUI::DrawTexture(Rect{0, 0, 10, 10}, Texture2D{}), MissingReference);
    }
}
