// The compound algorithm that walks only the children in touch, against Bullet's own:
// one scene stepped in two Bullet worlds, one of them with it installed, must come out
// the same to the last bit, while bodies slide over a merged group's children (which
// get and lose their algorithms), roll off them, and the group gains a child mid-run.
#include "platform/physics/compound_contact_algorithm.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using platform::detail::CompoundContactAlgorithm;

namespace {

struct World {
    explicit World(bool ours) {
        btDefaultCollisionConstructionInfo info;
        info.m_customCollisionAlgorithmMaxElementSize = CompoundContactAlgorithm::kMaxSize;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        if (ours) CompoundContactAlgorithm::install(*dispatcher);
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, config.get());
        world->setGravity(btVector3(0, -9.81f, 0));

        // A capsule made before the group, so that it is the first of its pair (the compound
        // second), unlike the bodies after the group.
        addBody(shape(new btCapsuleShape(0.2f, 0.6f)), btVector3(2.3f, 1.6f, 0.4f), btVector3(0.5f, 0, 1.0f));

        // The merged group: a 6 x 6 grid of boxes, a ball among them, with its bounding tree.
        group = std::make_unique<btCompoundShape>(true);
        for (int x = 0; x < 6; ++x) {
            for (int z = 0; z < 6; ++z) {
                btTransform t(btQuaternion(btVector3(0, 1, 0), 0.1f * float(x * 6 + z)), btVector3(x * 1.5f, 0.25f, z * 1.5f));
                group->addChildShape(t, shape(new btBoxShape(btVector3(0.6f, 0.25f + 0.02f * float(z), 0.6f))));
            }
        }
        group->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(4.5f, 0.5f, 9.0f)), shape(new btSphereShape(0.7f)));
        groupObject.setCollisionShape(group.get());
        groupObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world->addCollisionObject(&groupObject, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        auto* floor = shape(new btStaticPlaneShape(btVector3(0, 1, 0), 0.0f));
        floorObject.setCollisionShape(floor);
        world->addCollisionObject(&floorObject, btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

        // A one-box compound off its centre of mass (no tree, as a bike's), thrown across the grid.
        auto* single = new btCompoundShape(false);
        single->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0.1f)),
                              shape(new btBoxShape(btVector3(0.2f, 0.25f, 0.6f))));
        addBody(shape(single), btVector3(-1.0f, 1.2f, 1.0f), btVector3(6.0f, 0, 3.0f));
        // Ten children with their own tree: the group's algorithm against it is Bullet's.
        auto* rack = new btCompoundShape(true);
        for (int i = 0; i < 10; ++i)
            rack->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.25f * float(i) - 1.1f, 0, 0)),
                                shape(new btSphereShape(0.15f)));
        addBody(shape(rack), btVector3(3.0f, 1.5f, 6.0f), btVector3(0, 0, -2.0f));
        // A ball, rolling over the boxes (a convex shape against the compound).
        addBody(shape(new btSphereShape(0.3f)), btVector3(0.0f, 1.5f, 7.0f), btVector3(4.0f, 0, -1.5f));
    }
    ~World() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
        world->removeCollisionObject(&groupObject);
        world->removeCollisionObject(&floorObject);
    }

    btCollisionShape* shape(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }
    void addBody(btCollisionShape* s, const btVector3& at, const btVector3& velocity) {
        btVector3 inertia;
        s->calculateLocalInertia(2.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(2.0f, nullptr, s, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setLinearVelocity(velocity);
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(bodies.back().get());
    }
    // The pairs whose algorithm is the new one.
    int oursInUse() {
        int n = 0;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            if (dynamic_cast<CompoundContactAlgorithm*>(pairs[i].m_algorithm)) ++n;
        return n;
    }
    int contacts() {
        int n = 0;
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) n += dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> group;
    btCollisionObject groupObject, floorObject;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

bool samePoses(const World& a, const World& b) {
    for (size_t i = 0; i < a.bodies.size(); ++i) {
        const btTransform& x = a.bodies[i]->getWorldTransform();
        const btTransform& y = b.bodies[i]->getWorldTransform();
        if (std::memcmp(&x, &y, sizeof(btTransform)) != 0) return false;
        const btVector3 v = a.bodies[i]->getLinearVelocity(), w = b.bodies[i]->getLinearVelocity();
        if (std::memcmp(&v, &w, sizeof(btVector3)) != 0) return false;
    }
    return true;
}

} // namespace

TEST(CompoundContactAlgorithm, StepsExactlyAsBulletsOwnWhileChildrenComeAndGo) {
    World bullet(false), ours(true);
    int mostInUse = 0, mostContacts = 0;
    for (int step = 0; step < 480; ++step) {
        if (step == 240) {
            // The group gains a child under the bodies' path: every pair starts its children over.
            for (World* w : {&bullet, &ours}) {
                w->group->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(6.0f, 0.3f, 4.0f)),
                                        w->shape(new btBoxShape(btVector3(1.0f, 0.3f, 1.0f))));
                w->world->updateSingleAabb(&w->groupObject);
            }
        }
        bullet.world->stepSimulation(1.0f / 240.0f, 0);
        ours.world->stepSimulation(1.0f / 240.0f, 0);
        ASSERT_TRUE(samePoses(bullet, ours)) << "step " << step;
        ASSERT_EQ(bullet.contacts(), ours.contacts()) << "step " << step;
        mostInUse = std::max(mostInUse, ours.oursInUse());
        mostContacts = std::max(mostContacts, ours.contacts());
        EXPECT_EQ(bullet.oursInUse(), 0);
    }
    // The run did what it is for: several of the group's pairs on the new algorithm, and the
    // bodies in touch with the scene.
    EXPECT_GE(mostInUse, 3);
    EXPECT_GE(mostContacts, 8);
    for (const auto& b : ours.bodies) EXPECT_GT(b->getWorldTransform().getOrigin().y(), 0.0f) << "nothing fell through";
}
