// A headless engine with the physics module and an empty running scene, plus
// builders for the small scenes the physics tests use: ground, a 200 kg
// two-wheeled test body with 0.3 m wheels.
#pragma once

#include "platform/core/core.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace physics_test {

using namespace platform;

constexpr float kStep = 0.02f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        installPhysics(engine);
        scene = &engine.scenes().createEmptyScene("physics");
    }

    // Runs whole fixed steps (one per frame).
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kStep);
    }
    void seconds(float s) { steps(static_cast<int>(std::lround(s / kStep))); }

    GameObject& object(const std::string& name, Vector3 position = Vector3(0.0f), Transform* parent = nullptr) {
        GameObject& o = scene->CreateObject(name, parent);
        if (parent) o.transform().setLocalPosition(position);
        else o.transform().setPosition(position);
        return o;
    }

    // A static box whose top face passes through the origin, tilted `slopeDegrees` about x
    // (negative angles raise the +z side: a body facing +z then faces uphill).
    BoxCollider& ground(float slopeDegrees = 0.0f, Vector3 size = Vector3(60.0f, 2.0f, 400.0f)) {
        GameObject& g = object("Ground");
        const Quaternion tilt = Rotation::Euler(slopeDegrees, 0.0f, 0.0f);
        g.transform().setRotation(tilt);
        g.transform().setPosition(tilt * Vector3(0.0f, -size.y * 0.5f, 0.0f));
        auto& box = g.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }

    struct Bike {
        GameObject* root = nullptr;
        Rigidbody* body = nullptr;
        WheelCollider* front = nullptr;
        WheelCollider* rear = nullptr;
    };

    // 200 kg, wheels 1.4 m apart with r = 0.3 m and 0.3 m of travel, centre of mass set low so
    // the body neither tips sideways nor over its nose. `height` is the wheels' full-compression
    // centre above y = 0 (0.45 puts the wheels at their target sag on flat ground).
    Bike bike(float height = 0.45f, Quaternion rotation = Quaternion(1, 0, 0, 0)) {
        Bike b;
        b.root = &object("Bike");
        b.root->transform().setPositionAndRotation(rotation * Vector3(0.0f, height, 0.0f), rotation);
        auto& box = b.root->AddComponent<BoxCollider>();
        box.center = Vector3(0.0f, 0.45f, 0.0f);
        box.size = Vector3(0.3f, 0.3f, 1.2f);
        b.body = &b.root->AddComponent<Rigidbody>();
        b.body->mass = 200.0f;
        b.body->setCenterOfMass(Vector3(0.0f, -0.6f, 0.0f));
        auto wheel = [&](const char* name, float z) {
            GameObject& w = object(name, Vector3(0.0f, 0.0f, z), &b.root->transform());
            auto& c = w.AddComponent<WheelCollider>();
            c.radius = 0.3f;
            return &c;
        };
        b.front = wheel("Front", 0.7f);
        b.rear = wheel("Rear", -0.7f);
        return b;
    }

    Engine engine;
    Scene* scene = nullptr;
};

// Bit pattern of a float, for exact comparisons of whole runs.
inline std::uint64_t mixBits(std::uint64_t h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 1099511628211ull;
}

} // namespace physics_test
