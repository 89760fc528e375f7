// The schema that `velocore --schema` prints: each registered type with its fields' forms,
// units and ranges, and its operations; and the game's own types all in it.
#include "platform/core/core.h"
#include "platform/core/schema.h"
#include "test_components.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A component made up for the schema test, with one field for each form checked below. Its fields
// and operations reach the schema through reflect, so a member added here must be listed there
// too, and the count of ten in the test raised.
class Gauge : public Behaviour {
    VELOCORE_COMPONENT(Gauge)
public:
    float needle = 0.0f;
    int ticks = 0;
    bool lit = false;
    std::string label;
    Vector3 offset{0.0f};
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<float> marks;
    AnimationCurve response;
    Ref<Transform> pivot;
    Ref<Recorder> view;
    void SetNeedle(float v) { needle = v; }
    // Does nothing when called; it is here as an operation with no argument, next to SetNeedle,
    // which takes a number.
    void Reset() {}
};

VELOCORE_REGISTER(Gauge)
void Gauge::reflect(TypeBuilder<Gauge>& t) {
    t.field("needle", &Gauge::needle, ValueRange{0.0, 360.0}).unit("deg");
    t.field("ticks", &Gauge::ticks);
    t.field("lit", &Gauge::lit);
    t.field("label", &Gauge::label);
    t.field("offset", &Gauge::offset).unit("m");
    t.field("turn", &Gauge::turn);
    t.field("marks", &Gauge::marks);
    t.field("response", &Gauge::response);
    t.field("pivot", &Gauge::pivot);
    t.field("view", &Gauge::view);
    t.operation("SetNeedle", &Gauge::SetNeedle);
    t.operation("Reset", &Gauge::Reset);
}

} // namespace

TEST(SceneSchema, EachFieldHasItsFormUnitAndRange) {
    // Copied into a variable of its own, so the reference f below stays valid after the statement
    // ends.
    const Json gauge = sceneSchema()["components"]["Gauge"];
    const Json& f = gauge["fields"];
    struct Case {
        const char* field;
        Json expected;
    };
    const Case cases[] = {
        {"needle", {{"type", "number"}, {"unit", "deg"}, {"range", {{"min", 0.0}, {"max", 360.0}}}}},
        {"ticks", {{"type", "integer"}, {"min", INT32_MIN}, {"max", INT32_MAX}}},
        {"lit", {{"type", "bool"}}},
        {"label", {{"type", "text"}}},
        {"offset", {{"type", "vector"}, {"size", 3}, {"unit", "m"}}},
        {"marks", {{"type", "list"}, {"of", {{"type", "number"}}}}},
        {"pivot", {{"type", "ref"}, {"target", "object"}}},
        {"view", {{"type", "ref"}, {"target", "Recorder"}}},
    };
    // Eight fields are in the table; turn and response, checked after it, make ten. The count
    // catches a field that should not be listed.
    EXPECT_EQ(f.size(), 10u) << f.dump();
    for (const Case& c : cases) EXPECT_EQ(f[c.field], c.expected) << c.field;
    // Held as a quaternion in the class, yet described in degrees, since a scene file gives a
    // rotation as Euler angles.
    EXPECT_EQ(f["turn"]["unit"], "deg") << "rotations are Euler degrees";
    EXPECT_EQ(f["response"]["type"], "curve");
    // The argument's form is derived from the method's parameter: the float of SetNeedle gives
    // "number", the empty list of Reset gives "none".
    EXPECT_EQ(gauge["operations"], Json({{"SetNeedle", {{"argument", "number"}}}, {"Reset", {{"argument", "none"}}}}));
}

TEST(SceneSchema, ListsEveryTypeAScenesCanNameAndTheObjectKeys) {
    const Json schema = sceneSchema();
    for (const std::string& name : TypeRegistry::instance().names()) {
        // Types registered without a create function are passed over: a scene could not make one
        // by name.
        if (TypeRegistry::instance().find(name)->create) {
            EXPECT_TRUE(schema["components"].contains(name)) << name;
        }
    }
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "doc"}) {
        EXPECT_TRUE(schema["object"].contains(key)) << key;
    }
    // Both ends belong to the range, so there are 32 layers.
    EXPECT_EQ(schema["object"]["layer"]["range"], Json({{"min", 0}, {"max", 31}}));
}
