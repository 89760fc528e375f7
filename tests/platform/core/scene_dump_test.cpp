// The scene dump: what a reviewer or a test reads of a scene after a run.
#include "test_components.h"

#include "platform/core/scene_dump.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Returns the first child with that name, or null when there is none. The pointer leads into the
// JSON passed in, so it is valid only as long as that lives.
const Json* child(const Json& object, const std::string& name) {
    for (const Json& c : object["children"]) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

} // namespace

TEST(SceneDump, ShowsTheTreeWorldPosesFlagsAndRegisteredFields) {
    // Built without an engine, so no frame ever runs and the object given to Destroy below stays
    // in the scene, merely marked.
    Scene scene("dumped", 3);
    GameObject& root = scene.CreateObject("root");
    root.transform().setPosition(Vector3(10.0f, 0.0f, 0.0f));
    root.transform().setRotation(Rotation::Euler(0.0f, 90.0f, 0.0f));
    root.setTag("Player");
    GameObject& arm = scene.CreateObject("arm", &root.transform());
    arm.transform().setLocalPosition(Vector3(0.0f, 0.0f, 2.0f));
    GameObject& hidden = scene.CreateObject("hidden", &arm.transform());
    hidden.SetActive(false);
    auto& recorder = arm.AddComponent<Recorder>();
    recorder.label = "arm's";
    recorder.number = 0.3f;
    recorder.buddy.reset(&hidden);
    GameObject& gone = scene.CreateObject("gone", &root.transform());
    scene.Destroy(gone);

    const Json dump = SceneDump::build(scene);
    EXPECT_EQ(dump["scene"], "dumped");
    EXPECT_EQ(dump["buildIndex"], 3);
    // Only root is at the top; the others appear inside its children. This must hold before
    // element 0 is read.
    ASSERT_EQ(dump["objects"].size(), 1u);
    const Json& r = dump["objects"][0];
    EXPECT_EQ(r["tag"], "Player");
    EXPECT_EQ(r["children"].size(), 1u) << "an object waiting for its destruction is left out";

    const Json* a = child(r, "arm");
    ASSERT_NE(a, nullptr);
    // World pose: 2 m along the parent's z, which the 90° yaw turns onto world +x.
    EXPECT_NEAR((*a)["position"][0].get<double>(), 12.0, 1e-5);
    EXPECT_NEAR((*a)["position"][2].get<double>(), 0.0, 1e-5);
    // arm has no rotation of its own, so the 90 is root's yaw and shows that the dump gives world
    // values.
    EXPECT_NEAR((*a)["rotation"][1].get<double>(), 90.0, 1e-4);

    // The Recorder is at index 1, although it is the only component the test adds to arm.
    const Json& fields = (*a)["components"][1]["fields"];
    EXPECT_EQ((*a)["components"][1]["type"], "Recorder");
    EXPECT_EQ(fields["label"], "arm's");
    // Compares the written text, since 0.3f widened to a double would print as
    // 0.30000001192092896.
    EXPECT_EQ(fields["number"].dump(), "0.3") << "floats show their own decimal form";
    EXPECT_EQ(fields["buddy"]["ref"], "root/arm/hidden");
    // A reference that was never set is written as null, while buddy above is written as a path
    // from the root even though its target is inactive.
    EXPECT_TRUE(fields["buddyTransform"].is_null());

    const Json* h = child(*a, "hidden");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE((*h)["activeSelf"].get<bool>());
    EXPECT_FALSE((*h)["activeInHierarchy"].get<bool>());
}

TEST(SceneDump, NonFiniteNumbersShowAsNullSoTheFileStaysJson) {
    Scene scene("nan", 0);
    auto& recorder = scene.CreateObject("r").AddComponent<Recorder>();
    recorder.number = std::nanf("");
    const Json dump = SceneDump::build(scene);
    const Json& number = dump["objects"][0]["components"][1]["fields"]["number"];
    // Checked on the built value, before it becomes text.
    EXPECT_TRUE(number.is_null());
    // JSON has no way to write NaN, so parsing the text again shows that the whole dump is still
    // readable.
    EXPECT_EQ(Json::parse(dump.dump())["objects"].size(), 1u);
}
