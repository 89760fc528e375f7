// Physics components read from scene files: every field under its file name,
// the structured values (curves, springs, materials, interpolation) and the
// errors a bad value gives.
#include "physics_fixture.h"

#include "platform/core/content_error.h"
#include "platform/core/scene_loader.h"
#include "platform/physics/terrain_collider.h"

using namespace platform;
using namespace physics_test;

namespace {

// Wraps the given component JSON in a scene with a single object at (0, 2, 0) and parses it from
// memory, so the tests state only the components they are about. The caller owns the returned
// scene; one test reads its components back and then hands it to an engine to run. Another feeds
// in bad values and expects the load to throw with the path of the offending value, which always
// starts at /objects/0/components/0 because of this wrapper. The friction curve test at the end
// needs no file and evaluates the curve directly.
std::unique_ptr<Scene> load(const std::string& components) {
    return SceneLoader::loadText(R"({"objects": [{"name": "Bike", "position": [0, 2, 0], "components": [)" +
                                     components + "]}]}",
                                 "test.json", "test", -1, "");
}

} // namespace

TEST(PhysicsSceneFiles, FieldsAndStructuredValuesAreRead) {
    Engine engine;
    installPhysics(engine);
    auto scene = load(R"(
        {"type": "Rigidbody", "mass": 180, "drag": 0.1, "angularDrag": 7, "maxAngularVelocity": 12,
         "useGravity": false, "isKinematic": false, "freezeRotation": true, "interpolation": "interpolate",
         "centerOfMass": [0, -0.4, 0.1], "inertiaTensor": [20, 30, 10]},
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.4, 0.6, 1.8], "isTrigger": false,
         "material": {"dynamicFriction": 0.3, "bounciness": 0.2}},
        {"type": "WheelCollider", "mass": 15, "radius": 0.33, "suspensionDistance": 0.2,
         "forceAppPointDistance": 0.1, "center": [0, 0, 0.7], "wheelDampingRate": 1.5,
         "suspensionSpring": {"spring": 30000, "damper": 3000, "targetPosition": 0.4},
         "forwardFriction": {"extremumSlip": 0.3, "stiffness": 1.5},
         "sidewaysFriction": {"asymptoteValue": 0.6},
         "motorTorque": 5, "brakeTorque": 10, "steerAngle": -12})");
    // The pointers taken from here on stay good after the scene is handed to the engine below:
    // moving the unique_ptr passes on ownership and leaves the scene object where it is.
    GameObject& bike = *scene->rootObjects().front();
    auto* rb = bike.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 180.0f);
    EXPECT_EQ(rb->angularDrag, 7.0f);
    EXPECT_EQ(rb->maxAngularVelocity, 12.0f);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
    // Exact comparison works because the file's decimals and these literals round to the same
    // floats.
    EXPECT_EQ(rb->centerOfMass(), Vector3(0.0f, -0.4f, 0.1f));
    EXPECT_EQ(rb->inertiaTensor(), Vector3(20.0f, 30.0f, 10.0f));
    auto* box = bike.GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, Vector3(0.4f, 0.6f, 1.8f));
    EXPECT_EQ(box->material.dynamicFriction, 0.3f);
    EXPECT_EQ(box->material.staticFriction, 0.6f) << "keys left out keep their default";
    EXPECT_EQ(box->material.bounciness, 0.2f);
    auto* wheel = bike.GetComponent<WheelCollider>();
    EXPECT_EQ(wheel->radius, 0.33f);
    EXPECT_EQ(wheel->suspensionSpring.spring, 30000.0f);
    EXPECT_EQ(wheel->suspensionSpring.targetPosition, 0.4f);
    EXPECT_EQ(wheel->forwardFriction.extremumSlip, 0.3f);
    // A curve written in part is merged with the defaults key by key, so the value left out stays
    // at 1 next to the slip and stiffness that were given.
    EXPECT_EQ(wheel->forwardFriction.extremumValue, 1.0f);
    EXPECT_EQ(wheel->forwardFriction.stiffness, 1.5f);
    EXPECT_EQ(wheel->sidewaysFriction.asymptoteValue, 0.6f);
    EXPECT_EQ(wheel->sidewaysFriction.asymptoteSlip, 0.5f);
    EXPECT_EQ(wheel->steerAngle, -12.0f);

    // Running, the written centre of mass and inertia are what the body uses.
    engine.scenes().setActiveScene(std::move(scene));
    engine.runFrame(kStep);
    // The object's (0, 2, 0) plus the written (0, -0.4, 0.1). Gravity is off and there is no
    // ground for the wheel to press on, so the step does not move the body.
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vector3(0.0f, 1.6f, 0.1f)), 0.0f, 1e-5f);
    // The object also has a box collider, from which an inertia could be worked out when the body
    // starts; the written one must win.
    EXPECT_EQ(rb->inertiaTensor(), Vector3(20.0f, 30.0f, 10.0f));
}

TEST(PhysicsSceneFiles, BadValuesNameTheirPlace) {
    struct Case {
        const char* component;
        // Leads to the exact value at fault: an unknown key is named itself, and an array element
        // by its index, so size/2 is the negative z.
        const char* path;
        const char* expected = "";
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "interpolation": "smooth"})", "/objects/0/components/0/interpolation"},
        {R"({"type": "WheelCollider", "forwardFriction": {"grip": 1}})", "/objects/0/components/0/forwardFriction/grip"},
        {R"({"type": "WheelCollider", "suspensionSpring": 35000})", "/objects/0/components/0/suspensionSpring"},
        {R"({"type": "SphereCollider", "material": {"bounciness": "high"}})",
         "/objects/0/components/0/material/bounciness"},
        // Values no body or ground can have: refused with their allowed range.
        {R"({"type": "Rigidbody", "mass": 0})", "/objects/0/components/0/mass", "(0, 1e+06]"},
        {R"({"type": "Rigidbody", "mass": -5})", "/objects/0/components/0/mass", "(0, 1e+06]"},
        {R"({"type": "TerrainCollider", "size": [100, 1, -100]})", "/objects/0/components/0/size/2", "(0, 100000]"},
        {R"({"type": "TerrainCollider", "resolution": 100000})", "/objects/0/components/0/resolution", "[2, 4097]"},
        {R"({"type": "TerrainCollider", "resolution": 1})", "/objects/0/components/0/resolution", "[2, 4097]"},
    };
    for (const Case& c : cases) {
        try {
            load(c.component);
            // Reached when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            // Looks for the range inside the message instead of comparing all of it, so the
            // wording around the range is free to change.
            EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(WheelFrictionCurveShape, RisesToTheExtremumThenSettlesOnTheAsymptote) {
    // In order: extremum slip and value, asymptote slip and value, stiffness. The peak is
    // therefore 1 · 2 = 2 at slip 0.4 and the tail 0.5 · 2 = 1 from slip 0.8 on; half way between
    // them, at 0.6, lies 1.5.
    const WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    struct Case {
        float slip;
        float grip;
    };
    const Case cases[] = {
        {0.0f, 0.0f}, {0.4f, 2.0f}, {-0.4f, 2.0f}, // symmetric, stiffness doubles it
        {0.8f, 1.0f}, {3.0f, 1.0f},                // asymptote and beyond
        {0.6f, 1.5f},                              // half way down
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.evaluate(c.slip), c.grip, 1e-5f) << c.slip;
    // Smooth: no kinks or steps along the whole curve.
    float previous = curve.evaluate(0.0f);
    // Runs past the asymptote's 0.8 so that both joins of the curve are covered. The climb to 2
    // over 0.4 of slip averages 0.005 a sample, which leaves a smooth curve room to be three times
    // as steep in places, while a sudden drop from 2 to 1 would stand out at once.
    for (float s = 0.001f; s < 1.2f; s += 0.001f) {
        const float g = curve.evaluate(s);
        EXPECT_LT(std::abs(g - previous), 0.015f) << s;
        previous = g;
    }
}
