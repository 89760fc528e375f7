// Bodies lying still: once asleep through a whole quiet step they sit out the step's
// loops. Two worlds built alike, one laying bodies still and one not, are poked the same
// way (script moves, settings written while asleep and then a knock, a parent moved,
// a new body dropped on them, a push) and must go the same to the last bit.
#include "physics_fixture.h"

#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

#include <functional>
#include <memory>
#include <vector>

using namespace platform;
using namespace physics_test;

namespace {

struct Pile {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Scene* scene = nullptr;
    std::vector<Rigidbody*> bodies; // every body, in the order made
    Rigidbody* crate = nullptr;
    Rigidbody* holder = nullptr;
    Rigidbody* carried = nullptr;
    std::vector<Rigidbody*> chain;

    explicit Pile(bool layingStill) {
        installPhysics(*engine);
        scene = &engine->scenes().createEmptyScene("pile");
        scene->extension<detail::PhysicsWorld>().setLayingStill(layingStill);
        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().setPosition(Vector3(0.0f, -1.0f, 0.0f));
        ground.AddComponent<BoxCollider>().size = Vector3(40.0f, 2.0f, 40.0f);
        // A chain of four capsules lying along x, jointed end to end.
        for (int i = 0; i < 4; ++i) {
            GameObject& o = scene->CreateObject("Link");
            o.transform().setPositionAndRotation(Vector3(0.5f * float(i), 0.15f, 0.0f),
                                                 Rotation::Euler(0.0f, 0.0f, 90.0f));
            auto& c = o.AddComponent<CapsuleCollider>();
            c.radius = 0.08f;
            c.height = 0.45f;
            chain.push_back(&body(o, 3.0f));
            if (i == 0) continue;
            auto& j = o.AddComponent<CharacterJoint>();
            j.connectedBody = chain[size_t(i - 1)];
            j.anchor = Vector3(0.0f, -0.25f, 0.0f);
        }
        GameObject& crateObject = scene->CreateObject("Crate");
        crateObject.transform().setPosition(Vector3(-2.0f, 0.5f, 1.0f));
        crateObject.AddComponent<BoxCollider>();
        crate = &body(crateObject, 10.0f);
        // A body whose object hangs under a kinematic body's: that body's moves carry the
        // object away from where its own body lies asleep.
        GameObject& holderObject = scene->CreateObject("Holder");
        holderObject.transform().setPosition(Vector3(2.0f, 0.0f, -2.0f));
        holder = &body(holderObject, 1.0f);
        holder->isKinematic = true;
        GameObject& carriedObject = scene->CreateObject("Carried", &holderObject.transform());
        carriedObject.transform().setLocalPosition(Vector3(0.0f, 0.25f, 0.0f));
        carriedObject.AddComponent<BoxCollider>().size = Vector3(0.5f, 0.5f, 0.5f);
        carried = &body(carriedObject, 2.0f);
        // Two balls drifting in without gravity, to strike the crate some nine seconds in and
        // the chain's end some eighteen (woken by a contact, not by anything a script does).
        for (const auto& [at, velocity] : {std::pair{Vector3(-11.5f, 0.5f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)},
                                           std::pair{Vector3(19.95f, 0.25f, 0.0f), Vector3(-1.0f, 0.0f, 0.0f)}}) {
            GameObject& ball = scene->CreateObject("Drifter");
            ball.transform().setPosition(at);
            ball.AddComponent<SphereCollider>().radius = 0.2f;
            Rigidbody& rb = body(ball, 4.0f);
            rb.useGravity = false;
            rb.setVelocity(velocity);
        }
    }

    Rigidbody& body(GameObject& o, float mass) {
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = mass;
        bodies.push_back(&rb);
        return rb;
    }

    std::size_t still() { return scene->extension<detail::PhysicsWorld>().stillBodies(); }

    // What a player or a script could see of every body, bit for bit.
    std::uint64_t state() const {
        std::uint64_t h = 1469598103934665603ull;
        for (const Rigidbody* rb : bodies) {
            const Vector3 p = rb->transform().position(), c = rb->contactPoint();
            const Quaternion q = rb->transform().rotation();
            for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, rb->contactImpulse(), c.x, c.y, c.z})
                h = mixBits(h, v);
            h = mixBits(h, rb->IsSleeping() ? 1.0f : 0.0f);
        }
        return h;
    }
};

} // namespace

TEST(LyingStill, BodiesLyingStillGoAsTheyWouldThroughEveryLoop) {
    Pile still(true), walked(false);
    // What happens at which step (in order), to both worlds alike, once things have gone to sleep.
    const std::vector<std::pair<int, std::function<void(Pile&)>>> pokes = {
        {260, [](Pile& p) { p.crate->transform().setPosition(Vector3(-2.0f, 0.6f, 1.5f)); }},
        {300, [](Pile& p) { p.holder->MovePosition(Vector3(2.0f, 0.0f, -1.5f)); }},
        // Settings written while asleep, each before the first thing to wake the body since
        // is a drifting ball's knock.
        {400, [](Pile& p) { p.crate->mass = 25.0f; }},
        {850,
         [](Pile& p) {
             p.chain[3]->useGravity = false;
             p.chain[0]->freezeRotation = true;
         }},
        {1000, [](Pile& p) { p.crate->AddForce(Vector3(300.0f, 0.0f, 0.0f)); }},
        {1150,
         [](Pile& p) {
             GameObject& ball = p.scene->CreateObject("Ball");
             ball.transform().setPosition(p.crate->transform().position() + Vector3(0.0f, 1.5f, 0.0f));
             ball.AddComponent<SphereCollider>().radius = 0.2f;
             p.body(ball, 4.0f);
         }},
    };
    std::size_t stillSteps = 0;
    size_t next = 0;
    for (int step = 0; step < 1500; ++step) {
        for (; next < pokes.size() && pokes[next].first == step; ++next) {
            EXPECT_GT(still.still(), 0u) << "nothing lying still to poke at step " << step;
            pokes[next].second(still);
            pokes[next].second(walked);
        }
        still.engine->runFrame(kStep);
        walked.engine->runFrame(kStep);
        ASSERT_EQ(still.state(), walked.state()) << "step " << step;
        ASSERT_EQ(walked.still(), 0u);
        stillSteps += still.still();
    }
    // The pokes find bodies lying still, and they go back to it after each.
    EXPECT_EQ(next, pokes.size());
    EXPECT_GT(stillSteps, 2000u);
    EXPECT_TRUE(still.crate->IsSleeping());
    EXPECT_GT(still.still(), 3u);
}
