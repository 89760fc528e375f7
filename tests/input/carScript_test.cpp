// The scene vehicle: idle until Space, then the engine power on both rear wheels every frame.
#include "input/carScript.h"
#include "platform/input/input_module.h"
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CarScript, WritesNoTorqueBeforeSpaceAndKeepsWritingItAfterwards) {
    Engine engine;
    // Space is tapped once, at 0.1 s, and released again.
    installInput(engine, std::make_unique<ScriptedInput>(
                             ScriptedInput::parse("0.1 key down Space\n0.15 key up Space\n", "car")));
    Scene& scene = engine.scenes().createEmptyScene("level");
    GameObject& car = scene.CreateObject("car");
    car.SetActive(false);
    auto& rr = scene.CreateObject("rr", &car.transform()).AddComponent<WheelCollider>();
    auto& rl = scene.CreateObject("rl", &car.transform()).AddComponent<WheelCollider>();
    auto& script = car.AddComponent<carScript>();
    script.wheelRR = &rr;
    script.wheelRL = &rl;
    script.enginePower = 350;
    car.SetActive(true);

    for (int i = 0; i < 5; ++i) engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(rr.motorTorque, 0.0f);
    EXPECT_EQ(rl.motorTorque, 0.0f);

    for (int i = 0; i < 3; ++i) engine.runFrame(1.0f / 60.0f); // the press lands in these frames
    EXPECT_EQ(rr.motorTorque, 350.0f);
    EXPECT_EQ(rl.motorTorque, 350.0f);

    // Released long ago, and something else wrote the wheels: the car drives on.
    for (int i = 0; i < 30; ++i) engine.runFrame(1.0f / 60.0f);
    rr.motorTorque = 0.0f;
    rl.motorTorque = 0.0f;
    engine.runFrame(1.0f / 60.0f);
    EXPECT_EQ(rr.motorTorque, 350.0f);
    EXPECT_EQ(rl.motorTorque, 350.0f);
}
