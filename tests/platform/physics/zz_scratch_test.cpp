/*
 * Prints once a second, for ten seconds, how a bike with its centre of mass high and forward moves
 * on the flat with its rotation left free; the test body checks nothing, so any creep shows in the
 * printed numbers alone.
 */
#include "physics_fixture.h"
#include <cstdio>
using namespace platform;
using namespace physics_test;
struct Scratch : PhysicsTest {};
TEST_F(Scratch, Creep) {
    ground();
    Bike b = bike(0.5f);
    b.body->setCenterOfMass(Vector3(0, 0.1f, 0.3f));
    b.body->freezeRotation = false;
    for (int i = 0; i < 10; ++i) {
        seconds(1.0f);
        WheelHit h; b.front->GetGroundHit(h);
        std::printf("w=(%.5f %.5f %.5f) com=(%.3f %.3f %.3f)\n", b.body->angularVelocity().x, b.body->angularVelocity().y, b.body->angularVelocity().z, b.body->worldCenterOfMass().x, b.body->worldCenterOfMass().y, b.body->worldCenterOfMass().z);
        std::printf("t=%d z=%.5f pitch=%.4f vz=%.5f rpm=%.3f %.3f slipF=%.4f\n", i+1, b.root->transform().position().z, b.root->transform().eulerAngles().x, b.body->velocity().z, b.front->rpm(), b.rear->rpm(), h.forwardSlip);
    }
}
