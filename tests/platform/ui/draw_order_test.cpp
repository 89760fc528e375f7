// The one 2D order of a frame (HUD canvases, then the immediate GUI, then panel canvases),
// pointers reaching panels before the HUD, text fitted into its box with its line breaks,
// and the record of what the immediate GUI drew that the dump reports.
#include "tests/platform/ui/ui_fixture.h"

#include "platform/ui/font.h"
#include "platform/ui/gui.h"
#include "platform/ui/pointer_behaviour.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

using namespace platform;
using uitest::rect;
using uitest::UiWorld;

namespace {

// Draws one green square with the immediate GUI, turned when asked.
class GuiSquare : public Behaviour {
    VELOCORE_COMPONENT(GuiSquare)
public:
    float angle = 0.0f;
    void OnGUI() override {
        if (angle != 0.0f) GUIUtility::RotateAroundPivot(angle, {150.0f, 150.0f});
        GUI::DrawRect({100.0f, 100.0f, 100.0f, 100.0f}, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
        GUI::setMatrix(glm::mat3(1.0f));
        GUI::Label({10.0f, 10.0f, 20.0f, 20.0f}, "a label wider than its box");
    }
};

// Names the object under each pointer that goes down on it.
class TapProbe : public PointerBehaviour {
    VELOCORE_COMPONENT(TapProbe)
public:
    std::vector<std::string> downs;
    void OnPointerDown(PointerEventData& e) override { downs.push_back(e.objectUnderPointer->name()); }
};

VELOCORE_REGISTER(GuiSquare)
VELOCORE_REGISTER(TapProbe)
void GuiSquare::reflect(TypeBuilder<GuiSquare>&) {}
void TapProbe::reflect(TypeBuilder<TapProbe>&) {}

std::string square(const std::string& canvasName, const std::string& layer, int order, const std::string& color) {
    return R"({"name": ")" + canvasName + R"(", "components": [{"type": "Canvas", "scaleMode": "constantPixelSize",
               "layer": ")" + layer + R"(", "sortingOrder": )" + std::to_string(order) + R"(}, {"type": "TapProbe"}],
             "children": [{"name": ")" + canvasName + R"(Box", "components": [)" +
           rect("[0, 0]", "[0, 0]", "[0, 0]", "[400, 400]") + R"(, {"type": "Image", "shape": "rectangle",
               "color": )" + color + "}]}]}";
}

// The colour of the first vertex of each run of one colour, in list order.
std::vector<std::uint32_t> colourRuns(const DrawList& list) {
    std::vector<std::uint32_t> runs;
    for (const std::uint32_t i : list.indices) {
        const std::uint32_t c = list.vertices[i].rgba | 0xFF000000u;
        if (runs.empty() || runs.back() != c) runs.push_back(c);
    }
    return runs;
}

} // namespace

TEST(DrawOrderTest, HudThenImmediateGuiThenPanelsWhateverTheSortingOrder) {
    UiWorld w;
    // The panel's sorting order is lower than the HUD's: the layer decides first.
    w.load(R"({"objects": [)" + square("Panel", "panel", -5, "[0, 0, 1, 1]") + ", " +
           square("Hud", "hud", 50, "[1, 0, 0, 1]") + R"(,
           {"name": "Gauge", "components": [{"type": "GuiSquare"}]}]})");
    w.frame();
    const std::uint32_t red = Batcher2D::pack({1, 0, 0, 1}), green = Batcher2D::pack({0, 1, 0, 1}),
                        blue = Batcher2D::pack({0, 0, 1, 1});
    std::vector<std::uint32_t> order;
    for (const std::uint32_t c : colourRuns(w.ui->drawList())) {
        if (c == red || c == green || c == blue) order.push_back(c);
    }
    // Shapes may fade at their edges in the same colour; the runs' order is what counts.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::uint32_t>{red, green, blue}));

    // A tap where both lie reaches the panel, not the HUD under it.
    w.send({UiWorld::down(1, 50, 50)});
    auto* panel = GameObject::Find("Panel")->GetComponent<TapProbe>();
    auto* hud = GameObject::Find("Hud")->GetComponent<TapProbe>();
    EXPECT_EQ(panel->downs, (std::vector<std::string>{"PanelBox"}));
    EXPECT_TRUE(hud->downs.empty());
}

TEST(DrawOrderTest, TheGuiRecordGivesScreenRectanglesFromTheLowerLeftAndTurnedBounds) {
    UiWorld w(1280, 720);
    Scene& s = w.load(R"({"objects": [{"name": "Gauge", "components": [{"type": "GuiSquare"}]}]})");
    w.frame();
    auto items = w.ui->guiItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, "rect");
    EXPECT_EQ(items[0].rect, Rect(100, 720 - 200, 100, 100));
    EXPECT_EQ(items[1].kind, "label");
    EXPECT_EQ(items[1].text, "a label wider than its box");
    ASSERT_TRUE(items[1].textBounds.has_value());
    EXPECT_GT(items[1].textBounds->width, 100.0f) << "an immediate label is not fitted: it runs past";

    // Turned by 45 degrees about its centre, the square covers sqrt(2) times its side.
    s.FindObjectOfType<GuiSquare>()->angle = 45.0f;
    w.frame();
    items = w.ui->guiItems();
    ASSERT_EQ(items.size(), 2u) << "each pass starts the record afresh";
    EXPECT_NEAR(items[0].rect.width, 141.42f, 0.1f);
    EXPECT_NEAR(items[0].rect.center().x, 150.0f, 0.01f);
    EXPECT_NEAR(items[0].rect.center().y, 720.0f - 150.0f, 0.01f);
}

TEST(TextFitTest, TextShrinksIntoItsBoxAndKeepsItsLineBreaks) {
    Font& font = Font::shared();
    ASSERT_TRUE(font.valid());
    struct Case {
        const char* text;
        int size;
        Rect box;
        std::size_t lines;
        bool shrinks;
    };
    const Case cases[] = {
        {"RESUME", 24, {0, 0, 300, 60}, 1, false},                       // fits as it is
        {"TAP HERE OR PRESS U", 40, {0, 0, 200, 60}, 1, true},           // too wide
        {"one\ntwo\nthree\nfour\nfive\nsix", 30, {0, 0, 400, 90}, 6, true}, // too tall
        {"UP / W  throttle\nX  rear brake", 20, {0, 0, 600, 200}, 2, false},
    };
    for (const Case& c : cases) {
        const TextLayout::Block b = TextLayout::place(font, c.text, c.size, c.box, TextAnchor::MiddleCenter, true);
        EXPECT_EQ(b.lines.size(), c.lines) << c.text;
        EXPECT_EQ(b.pixelSize < c.size, c.shrinks) << c.text;
        EXPECT_GE(b.bounds.x, c.box.x) << c.text;
        EXPECT_LE(b.bounds.xMax(), c.box.xMax() + 0.5f) << c.text;
        EXPECT_GE(b.bounds.y, c.box.y - 0.5f) << c.text;
        EXPECT_LE(b.bounds.yMax(), c.box.yMax() + 0.5f) << c.text;
        for (const auto& line : b.lines) EXPECT_EQ(std::string(line.text).find('\n'), std::string::npos);
    }
    // Centred lines each sit on the box's middle, the short one too.
    const TextLayout::Block b = TextLayout::place(font, "a\nmuch longer line", 20, {0, 0, 400, 100},
                                                  TextAnchor::UpperCenter, true);
    for (const auto& line : b.lines) EXPECT_NEAR(line.left + line.width * 0.5f, 200.0f, 0.6f);
}

TEST(TextFitTest, ARetainedTextReportsWhereItsLettersLand) {
    UiWorld w(1024, 768);
    w.load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Keys", "components": [)" + rect("[0.5, 0.5]", "[0.5, 0.5]", "[0, 0]", "[300, 60]") +
           R"(, {"type": "Text", "text": "a first line that is long\nand a second", "fontSize": 30}]}]}]})");
    w.frame();
    const Text* text = GameObject::Find("Keys")->GetComponent<Text>();
    const Text::Placed p = text->placed();
    ASSERT_TRUE(p.valid);
    const Rect box = text->gameObject().GetComponent<RectTransform>()->pixelRect();
    EXPECT_LT(p.pixelSize, text->pixelSize());
    EXPECT_GE(p.bounds.x, box.x);
    EXPECT_LE(p.bounds.xMax(), box.xMax() + 0.5f);
    EXPECT_GE(p.bounds.y, box.y - 0.5f);
    EXPECT_LE(p.bounds.yMax(), box.yMax() + 0.5f);
}
