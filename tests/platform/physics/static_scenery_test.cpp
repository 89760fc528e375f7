// Still things: static primitives merged into few collision objects (rays find each
// one, exactly, and follow one that moves or goes), and bodies that fall asleep
// lying still and wake when touched or pushed.
#include "physics_fixture.h"

#include "platform/physics/sphere_collider.h"

using namespace platform;
using namespace physics_test;

namespace {

class StaticScenery : public PhysicsTest {
protected:
    // Rows of 1 m boxes, every third one slippery, a sphere at each row's end: several
    // materials and 64 m squares of ground.
    void build() {
        for (int i = 0; i < 40; ++i) {
            GameObject& o = object("Box" + std::to_string(i), Vector3(float(i) * 7.0f - 130.0f, 0.5f, float(i % 5) * 30.0f));
            auto& box = o.AddComponent<BoxCollider>();
            if (i % 3 == 0) box.material.dynamicFriction = 0.1f;
            boxes.push_back(&box);
        }
        GameObject& s = object("Ball", Vector3(200.0f, 1.0f, 0.0f));
        s.AddComponent<SphereCollider>().radius = 1.0f;
    }
    // What a ray straight down at (x, z) from 5 m up hits first, and how far below.
    const Collider* below(float x, float z, float* distance = nullptr) {
        RaycastHit hit;
        if (!Physics::Raycast(Vector3(x, 5.0f, z), Vector3(0.0f, -1.0f, 0.0f), 10.0f, hit)) return nullptr;
        if (distance) *distance = hit.distance;
        return hit.collider;
    }
    std::vector<BoxCollider*> boxes;
};

} // namespace

TEST_F(StaticScenery, RaysFindEachMergedPrimitiveExactlyAndFollowOneThatMovesOrGoes) {
    build();
    steps(1);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Vector3 at = boxes[i]->transform().position();
        float d = 0.0f;
        EXPECT_EQ(below(at.x + 0.3f, at.z - 0.3f, &d), boxes[i]) << i;
        EXPECT_NEAR(d, 4.0f, 1e-5f) << i;
    }
    float d = 0.0f;
    ASSERT_NE(below(200.0f, 0.0f, &d), nullptr);
    EXPECT_NEAR(d, 3.0f, 1e-3f) << "the sphere's top";
    EXPECT_EQ(below(-126.5f, 0.0f), nullptr) << "between boxes";

    // One moves (by its transform), one goes (disabled): the others keep their places.
    boxes[4]->transform().setPosition(Vector3(0.0f, 0.5f, 500.0f));
    boxes[7]->setEnabled(false);
    steps(1);
    EXPECT_EQ(below(4.0f * 7.0f - 130.0f, 4.0f * 30.0f), nullptr);
    EXPECT_EQ(below(0.0f, 500.0f), boxes[4]);
    EXPECT_EQ(below(7.0f * 7.0f - 130.0f, 2.0f * 30.0f), nullptr);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == 4 || i == 7) continue;
        const Vector3 at = boxes[i]->transform().position();
        EXPECT_EQ(below(at.x, at.z), boxes[i]) << i;
    }
    boxes[7]->setEnabled(true);
    steps(1);
    EXPECT_EQ(below(7.0f * 7.0f - 130.0f, 2.0f * 30.0f), boxes[7]);
}

TEST_F(StaticScenery, ABodyOnMergedBoxesRestsOnThemWithItsMaterial) {
    build();
    // Dropped onto the slippery box 0 and onto the ordinary box 1, each given a shove.
    Rigidbody* onSlippery = nullptr;
    Rigidbody* onOrdinary = nullptr;
    for (int k = 0; k < 2; ++k) {
        const Vector3 top = boxes[size_t(k)]->transform().position() + Vector3(0.0f, 0.75f, 0.0f);
        GameObject& o = object(k == 0 ? "Slider" : "Sticker", top);
        o.AddComponent<BoxCollider>().size = Vector3(0.5f);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = 1.0f;
        (k == 0 ? onSlippery : onOrdinary) = &rb;
    }
    seconds(0.5f);
    for (Rigidbody* rb : {onSlippery, onOrdinary}) {
        EXPECT_NEAR(rb->transform().position().y, 1.25f, 0.02f) << "resting on top";
        rb->setVelocity(Vector3(1.0f, 0.0f, 0.0f));
    }
    seconds(0.2f);
    EXPECT_GT(onSlippery->velocity().x, onOrdinary->velocity().x + 0.2f);
}

TEST_F(StaticScenery, ABodyLyingStillSleepsAndWakesWhenPushedOrHit) {
    ground();
    GameObject& o = object("Crate", Vector3(5.0f, 0.5f, 0.0f));
    o.AddComponent<BoxCollider>();
    auto& crate = o.AddComponent<Rigidbody>();
    Bike b = bike();
    seconds(3.0f);
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_FALSE(b.body->IsSleeping()) << "wheeled bodies never sleep";

    crate.AddForce(Vector3(0.0f, 0.0f, 200.0f));
    steps(1);
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_GT(crate.velocity().z, 0.5f);
    seconds(3.0f);
    ASSERT_TRUE(crate.IsSleeping());

    // A second crate dropped onto it wakes it.
    const Vector3 at = o.transform().position();
    GameObject& top = object("Top", at + Vector3(0.0f, 2.0f, 0.0f));
    top.AddComponent<BoxCollider>();
    top.AddComponent<Rigidbody>();
    bool woke = false;
    for (int i = 0; i < 50 && !woke; ++i) {
        steps(1);
        woke = !crate.IsSleeping();
    }
    EXPECT_TRUE(woke);
    // And a teleport wakes it too.
    seconds(3.0f);
    ASSERT_TRUE(crate.IsSleeping());
    o.transform().setPosition(at + Vector3(5.0f, 1.0f, 0.0f));
    steps(1);
    EXPECT_FALSE(crate.IsSleeping());
}
