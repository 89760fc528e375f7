// Skid marks on a bike standing on flat ground with its published state set by hand
// (its own component is disabled): when marks are placed, their width, which way they
// point, their fade, and their removal after their lifetime.
#include "bike/pro_bike5.h"
#include "feedback/skidMarks.h"
#include "feedback/skidMarksDestroy.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/decal_renderer.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class SkidMarksTest : public ::testing::Test {
protected:
    SkidMarksTest() {
        pro_bike5::bikeSpeed = 0.0f;
        installPhysics(engine);
        GameObject& ground = scene.CreateObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};

        GameObject& mark = scene.createTemplate("skid_mark", "skidMark");
        mark.AddComponent<skidMarksDestroy>();
        GameObject& mesh = scene.createTemplateChild(mark, "skidPrefabMesh");
        mesh.AddComponent<DecalRenderer>();

        root = &scene.CreateObject("rigid_bike(Clone)");
        root->SetActive(false);
        root->transform().setPosition({3, 0.45f, 2});
        // Held upright on its suspension (wheels only work on a simulated body).
        auto& body = root->AddComponent<Rigidbody>();
        body.mass = 200.0f;
        body.freezeRotation = true;
        auto& hull = scene.CreateObject("hull", &root->transform()).AddComponent<BoxCollider>();
        hull.center = {0, 0.4f, 0};
        hull.size = {0.3f, 0.3f, 0.8f};
        bike = &root->AddComponent<pro_bike5>();
        bike->setEnabled(false); // the tests publish its state
        bike->frontBrakePower = 300.0f;
        bike->coll_frontWheel = &wheel("coll_front_wheel", 0.7f);
        bike->coll_rearWheel = &wheel("coll_rear_wheel", -0.7f);
        marks = &root->AddComponent<skidMarks>();
        marks->skidMarkDecal = &mark.transform();
        root->SetActive(true);
        steps(25); // settled on the ground
    }
    ~SkidMarksTest() override { pro_bike5::bikeSpeed = 0.0f; }

    WheelCollider& wheel(const char* name, float z) {
        GameObject& o = scene.CreateObject(name, &root->transform());
        o.transform().setLocalPosition({0, 0, z});
        auto& w = o.AddComponent<WheelCollider>();
        w.radius = 0.35f;
        w.suspensionDistance = 0.2f;
        w.suspensionSpring = {20000.0f, 2000.0f, 0.5f};
        return w;
    }
    void step() { engine.runFrame(0.02f); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    std::vector<GameObject*> copies() const {
        std::vector<GameObject*> out;
        for (const auto& o : scene.objects()) {
            if (o && !o->isDestroyPending() && o->name() == "skidMark(Clone)") out.push_back(o.get());
        }
        return out;
    }
    Transform& decalTemplate() { return *marks->skidMarkDecal; }
    void move(float dz) {
        root->transform().setPosition(root->transform().position() + Vector3(0, 0, dz));
    }

    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("level");
    GameObject* root;
    pro_bike5* bike;
    skidMarks* marks;
};

} // namespace

TEST_F(SkidMarksTest, ConditionsAtTheirThresholds) {
    struct Case {
        const char* what;
        float speed, rearStiffness, frontTorque;
        bool marks;
    } cases[] = {
        {"rolling with grip", 5.0f, 1.0f, 0.0f, false},
        {"rear stiffness 0.5 is still grip", 5.0f, 0.5f, 0.0f, false},
        {"rear stiffness 0.49 slides", 5.0f, 0.49f, 0.0f, true},
        {"front torque frontBrakePower - 10", 5.0f, 1.0f, 290.0f, true},
        {"front torque just below", 5.0f, 1.0f, 289.9f, false},
        {"both, but at exactly 1 km/h", 1.0f, 0.2f, 300.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pro_bike5::bikeSpeed = c.speed;
        bike->coll_rearWheel->sidewaysFriction.stiffness = c.rearStiffness;
        bike->coll_frontWheel->brakeTorque = c.frontTorque;
        const std::size_t before = copies().size();
        steps(3);
        // Three steps of marking: the very first contact of the ride only records its place.
        const std::size_t made = copies().size() - before;
        if (c.marks) {
            EXPECT_GE(made, 2u);
        } else {
            EXPECT_EQ(made, 0u);
        }
    }
}

TEST_F(SkidMarksTest, FirstMarkRecordsThenEachPointsBackAtTheLast) {
    pro_bike5::bikeSpeed = 5.0f;
    bike->coll_rearWheel->sidewaysFriction.stiffness = 0.3f;
    WheelHit first;
    ASSERT_TRUE(bike->coll_rearWheel->GetGroundHit(first));
    step();
    EXPECT_TRUE(copies().empty()) << "the ride's first mark places no copy";
    // Standing still: the next mark lies exactly on the last one, so it has no direction
    // and is placed unturned.
    step();
    ASSERT_EQ(copies().size(), 1u);
    const Transform& same = copies()[0]->transform();
    EXPECT_NEAR(same.position().y, first.point.y + 0.02f, 1e-3f) << "lifted off the ground";
    EXPECT_NEAR(glm::dot(same.rotation(), Quaternion(1, 0, 0, 0)), 1.0f, 1e-5f);
    EXPECT_EQ(same.parent(), nullptr) << "a free object, not the bike's";

    // Moved on 0.3 m: the contact the marking step reads is the one of the step before.
    move(0.3f);
    steps(2);
    ASSERT_EQ(copies().size(), 3u);
    const Transform& copy = copies()[2]->transform();
    EXPECT_NEAR(copy.position().z, first.point.z + 0.3f, 0.02f);
    const Vector3 back = first.point + Vector3(0, 0.02f, 0) - copy.position();
    EXPECT_GT(glm::dot(copy.forward(), glm::normalize(back)), 0.999f) << "points back at the last mark";
    EXPECT_FLOAT_EQ(copy.localScale().x, 1.0f);
}

TEST_F(SkidMarksTest, FrontMarksAreNarrowAndTheTemplateKeepsTheLastWidth) {
    pro_bike5::bikeSpeed = 5.0f;
    bike->coll_frontWheel->brakeTorque = 300.0f;
    steps(3);
    auto front = copies();
    ASSERT_FALSE(front.empty());
    for (GameObject* c : front) EXPECT_FLOAT_EQ(c->transform().localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(decalTemplate().localScale().x, 0.6f);

    // Both wheels in one step: rear first at 1.0, then the front at 0.6; the front mark
    // points back at the rear mark just placed.
    bike->coll_rearWheel->sidewaysFriction.stiffness = 0.3f;
    const std::size_t before = copies().size();
    step();
    auto all = copies();
    ASSERT_EQ(all.size(), before + 2);
    const Transform& rear = all[before]->transform();
    const Transform& frontMark = all[before + 1]->transform();
    EXPECT_FLOAT_EQ(rear.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(frontMark.localScale().x, 0.6f);
    EXPECT_GT(glm::dot(frontMark.forward(), glm::normalize(rear.position() - frontMark.position())), 0.999f);
    EXPECT_FLOAT_EQ(decalTemplate().localScale().x, 0.6f);
}

TEST_F(SkidMarksTest, AWheelOffTheGroundLeavesNothing) {
    pro_bike5::bikeSpeed = 5.0f;
    bike->coll_rearWheel->sidewaysFriction.stiffness = 0.3f;
    steps(3);
    ASSERT_FALSE(copies().empty());
    root->transform().setPosition({3, 5.0f, 2});
    step(); // this step still reads the contact found before the jump
    const std::size_t before = copies().size();
    steps(5);
    EXPECT_EQ(copies().size(), before);
}

TEST_F(SkidMarksTest, MarksFadeAndGoThirtySecondsAfterTheyWereMade) {
    pro_bike5::bikeSpeed = 5.0f;
    bike->coll_rearWheel->sidewaysFriction.stiffness = 0.3f;
    steps(2);
    pro_bike5::bikeSpeed = 0.0f;
    ASSERT_EQ(copies().size(), 1u);
    Ref<GameObject> mark(copies()[0]);
    const DecalRenderer* decal = mark->transform().Find("skidPrefabMesh")->gameObject().GetComponent<DecalRenderer>();
    const float made = Time::time();
    const float full = decal->color.a;
    auto opacityAt = [&](float age) { return decal->opacity(made + age); };
    // 0.001 a 0.02 s step: full for the first 10 s, then down to nothing at 30 s.
    EXPECT_FLOAT_EQ(opacityAt(9.9f), full);
    EXPECT_NEAR(opacityAt(20.0f), full * 0.5f, 1e-3f);
    EXPECT_NEAR(opacityAt(29.9f), full * 0.005f, 1e-3f);

    steps(static_cast<int>(29.9f / 0.02f));
    EXPECT_TRUE(mark) << "still there just before its 30 s";
    steps(10);
    EXPECT_FALSE(mark) << "removed after 30 s";
}
