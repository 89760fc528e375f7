// SleepAwareWorld: Bullet's discrete dynamics world, except that the motion of
// bodies asleep is not predicted every sub-step (Bullet's own loop visits every
// body there, asleep or not; a sleeping body's velocities are zero, so the
// prediction would only copy its pose).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class SleepAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

} // namespace platform::detail
