// The sleep-aware world against Bullet's own: one scene stepped in a plain Bullet world and
// in ours must come out the same to the last bit, while jointed chains fall asleep, lie
// asleep beside a body that never sleeps (where ours reuses its islands sub-step after
// sub-step and leaves the sleepers out of Bullet's passes over its bodies), are woken by
// that body running into one of them, by a push and by a kinematic paddle sweeping
// through (a joint let go while they sleep wakes nothing), and fall asleep again.
#include "platform/physics/recording_solver.h"
#include "platform/physics/sleep_aware_dispatcher.h"
#include "platform/physics/sleep_aware_world.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using platform::detail::RecordingSolver;
using platform::detail::SleepAwareDispatcher;
using platform::detail::SleepAwareWorld;

namespace {

constexpr float kStep = 0.005f; // s, the game's sub-step

struct World {
    explicit World(bool ours) {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        if (ours) {
            auto d = std::make_unique<SleepAwareDispatcher>(config.get());
            auto s = std::make_unique<RecordingSolver>();
            sleepAware = new SleepAwareWorld(d.get(), &broadphase, s.get(), config.get());
            world.reset(sleepAware);
            dispatcher = std::move(d);
            solver = std::move(s);
        } else {
            dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
            solver = std::make_unique<btSequentialImpulseConstraintSolver>();
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, solver.get(),
                                                              config.get());
        }
        world->setGravity(btVector3(0, -9.81f, 0));
        // As in the game's world: a static object gets a new bounding box only when it moves
        // (Bullet's forced update would move scenery listed with it into the broadphase's
        // moving set every sub-step, and scenery out of the list stays put).
        world->setForceUpdateAllAabbs(false);

        // The ground, scenery in ours as the game places it.
        ground.setCollisionShape(shape(new btBoxShape(btVector3(20, 0.5f, 20))));
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        const int group = btBroadphaseProxy::StaticFilter,
                  mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        if (sleepAware)
            sleepAware->addSceneryObject(&ground, group, mask);
        else
            world->addCollisionObject(&ground, group, mask);
        ground.setActivationState(ISLAND_SLEEPING);

        // A body that never sleeps (a bike's), standing off to the side.
        runner = addBody(shape(new btBoxShape(btVector3(0.3f, 0.3f, 0.6f))), 50.0f, btVector3(-3, 0.3f, 0));
        runner->setActivationState(DISABLE_DEACTIVATION);
        runner->setFriction(0.0f); // it slides as far however the world combines friction
        // Two chains of capsules, each link jointed to the last: separate islands.
        chainA = addChain(btVector3(0, 0.4f, 0), 5);
        chainB = addChain(btVector3(0, 0.4f, 4), 3);
        // A kinematic paddle, parked out of reach until it sweeps through chain B.
        paddle = addBody(shape(new btBoxShape(btVector3(0.1f, 0.3f, 1.0f))), 0.0f, btVector3(-2, 0.3f, 4));
        paddle->setCollisionFlags(paddle->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        paddle->setActivationState(DISABLE_DEACTIVATION);
    }
    ~World() {
        for (auto& c : joints)
            world->removeConstraint(c.get());
        for (auto& b : bodies)
            world->removeRigidBody(b.get());
        world->removeCollisionObject(&ground);
    }

    btCollisionShape* shape(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }
    btRigidBody* addBody(btCollisionShape* s, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, s, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    std::vector<btRigidBody*> addChain(const btVector3& from, int links) {
        std::vector<btRigidBody*> chain;
        btCollisionShape* capsule = shape(new btCapsuleShapeX(0.08f, 0.35f));
        for (int i = 0; i < links; ++i) {
            // A little drop and a twist, so the links fold as they land.
            btRigidBody* b =
                addBody(capsule, 5.0f, from + btVector3(0.52f * float(i), 0.1f * float(i % 2), 0));
            b->setAngularVelocity(btVector3(0.5f, 0, 0.3f * float(i)));
            if (!chain.empty()) {
                btTransform inA(btQuaternion::getIdentity(), btVector3(0.26f, 0, 0));
                btTransform inB(btQuaternion::getIdentity(), btVector3(-0.26f, 0, 0));
                auto cone = std::make_unique<btConeTwistConstraint>(*chain.back(), *b, inA, inB);
                cone->setLimit(0.6f, 0.6f, 0.3f);
                world->addConstraint(cone.get(), true);
                joints.push_back(std::move(cone));
            }
            chain.push_back(b);
        }
        return chain;
    }

    void step(int n) {
        if (n == 700) runner->setLinearVelocity(btVector3(4, 0, 0));   // into chain A
        if (n == 1000) runner->setLinearVelocity(btVector3(-4, 0, 0)); // and away
        if (n == 1600) {
            chainB[1]->activate(true);
            chainB[1]->applyCentralImpulse(btVector3(0, 8, 0));
        }
        if (n == 2400) joints.back()->setEnabled(false); // chain B's last link let go, asleep
        if (n >= 3000 && n < 3400) {
            // The paddle sweeps into chain B, then lifts clear of it.
            btTransform t = paddle->getWorldTransform();
            t.setOrigin(t.getOrigin() + (n < 3300 ? btVector3(0.01f, 0, 0) : btVector3(0, 0.02f, 0)));
            paddle->setWorldTransform(t);
        }
        world->stepSimulation(kStep, 0, kStep);
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btConstraintSolver> solver;
    SleepAwareWorld* sleepAware = nullptr;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody* runner = nullptr;
    btRigidBody* paddle = nullptr;
    std::vector<btRigidBody*> chainA, chainB;
};

bool same(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a, &b, sizeof(btVector3)) == 0;
}

bool sameBodies(const World& a, const World& b) {
    for (size_t i = 0; i < a.bodies.size(); ++i) {
        const btRigidBody& x = *a.bodies[i];
        const btRigidBody& y = *b.bodies[i];
        const btTransform& p = x.getWorldTransform();
        const btTransform& q = y.getWorldTransform();
        if (std::memcmp(&p, &q, sizeof(btTransform)) != 0) return false;
        if (!same(x.getLinearVelocity(), y.getLinearVelocity()) ||
            !same(x.getAngularVelocity(), y.getAngularVelocity()))
            return false;
        if (x.getActivationState() != y.getActivationState()) return false;
        const btScalar s = x.getDeactivationTime(), t = y.getDeactivationTime();
        if (std::memcmp(&s, &t, sizeof(btScalar)) != 0) return false;
    }
    return true;
}

bool asleep(const std::vector<btRigidBody*>& chain) {
    for (const btRigidBody* b : chain)
        if (b->isActive()) return false;
    return true;
}

} // namespace

TEST(SleepAwareWorld, StepsExactlyAsBulletsOwnWhileIslandsSleepAndWake) {
    World bullet(false), ours(true);
    // Each chain's moments of falling asleep and waking, seen in our world.
    int sleepsA = 0, wakesA = 0, sleepsB = 0, wakesB = 0;
    bool wasAsleepA = false, wasAsleepB = false;
    for (int n = 0; n < 4800; ++n) {
        bullet.step(n);
        ours.step(n);
        ASSERT_TRUE(sameBodies(bullet, ours)) << "step " << n;
        const bool a = asleep(ours.chainA), b = asleep(ours.chainB);
        sleepsA += a && !wasAsleepA;
        wakesA += !a && wasAsleepA;
        sleepsB += b && !wasAsleepB;
        wakesB += !b && wasAsleepB;
        wasAsleepA = a;
        wasAsleepB = b;
    }
    // The run did what it is for: chain A asleep, woken by the runner, asleep again; chain B
    // woken by the push and by the paddle (the joint let go while it lies asleep wakes nothing); most
    // sub-steps reusing the islands of the last.
    EXPECT_GE(sleepsA, 2);
    EXPECT_GE(wakesA, 1);
    EXPECT_GE(sleepsB, 2);
    EXPECT_GE(wakesB, 2);
    EXPECT_GT(ours.sleepAware->islandReuses(), 2000);
}
