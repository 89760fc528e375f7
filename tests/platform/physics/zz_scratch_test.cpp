#include "physics_fixture.h"
#include <cstdio>
using namespace platform;
using namespace physics_test;
struct Scratch : PhysicsTest {};
TEST_F(Scratch, Sag) {
    ground();
    Bike b = bike(0.5f);
    for (int i = 0; i < 60; ++i) {
        steps(1);
        Vector3 p = b.root->transform().position();
        WheelHit h; bool g = b.front->GetGroundHit(h);
        std::printf("%d y=%.4f z=%.4f vy=%.4f g=%d x=%.4f F=%.1f sm=%.1f rpm=%.2f\n", i, p.y, p.z, b.body->velocity().y, g, b.front->compression(), h.force, b.front->sprungMass(), b.front->rpm());
    }
}
