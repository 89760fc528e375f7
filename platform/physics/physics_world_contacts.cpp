// The knocks bodies take from their contacts, kept per fixed step for the game to read
// (Rigidbody::contactImpulse): crash and impact sounds listen to them.
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_support.h"

#include <algorithm>
#include <unordered_map>

namespace platform::detail {

void PhysicsWorld::collectContactImpulses() {
    struct Knock {
        float total = 0.0f;
        float strongest = 0.0f;
        btVector3 at{0, 0, 0};
    };
    std::unordered_map<BodyRecord*, Knock> knocks;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        BodyRecord* bodies[2] = {nullptr, nullptr};
        for (int side = 0; side < 2; ++side) {
            if (const auto* rigid = btRigidBody::upcast(side == 0 ? m->getBody0() : m->getBody1())) {
                bodies[side] = static_cast<BodyRecord*>(rigid->getUserPointer());
            }
        }
        if (!bodies[0] && !bodies[1]) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float impulse = p.getAppliedImpulse();
            if (impulse <= 0.0f) continue;
            for (BodyRecord* b : bodies) {
                if (!b) continue;
                Knock& knock = knocks[b];
                knock.total += impulse;
                if (impulse > knock.strongest) {
                    knock.strongest = impulse;
                    knock.at = p.getPositionWorldOnB();
                }
            }
        }
    }
    for (auto& [body, knock] : knocks) {
        if (knock.total > body->contactImpulse) {
            body->contactImpulse = knock.total;
            body->contactPoint = fromBt(knock.at);
        }
    }
}

} // namespace platform::detail
