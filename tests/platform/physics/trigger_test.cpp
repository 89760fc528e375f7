// Triggers: enter, stay every step and exit, on both sides; static triggers
// against moving and kinematic bodies; a collider destroyed inside.
#include "physics_fixture.h"

#include "platform/physics/sphere_collider.h"

using namespace platform;
using namespace physics_test;

namespace {

// Writes "<event> <other object's tag>" for every trigger call it gets.
class TriggerLog : public Behaviour {
    VELOCORE_COMPONENT(TriggerLog)
public:
    std::vector<std::string> events;
    // Grows once per call, so tests that compare it with a number of steps keep one collider in
    // the trigger.
    int stays = 0;
    // The tag is the one on the collider's own object, not on its body's, and it is copied into
    // the string, so the entry stays readable after that object is destroyed.
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().tag()); }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().tag()); }
};

VELOCORE_REGISTER(TriggerLog)
void TriggerLog::reflect(TypeBuilder<TriggerLog>&) {}

class TriggerTest : public PhysicsTest {
protected:
    // A 4 m static trigger zone centred 2 m up, tagged "Zone".
    TriggerLog& zone(Vector3 centre = Vector3(0.0f, 2.0f, 0.0f)) {
        GameObject& z = object("Zone", centre);
        z.setTag("Zone");
        // This layer takes the zone out of the wheels' rays, so a bike cannot stand on it.
        z.setLayer(IgnoreRaycastLayer);
        auto& box = z.AddComponent<BoxCollider>();
        // Reaches 2 m each way from the centre: at the default place y runs from 0 to 4, and a
        // ball of radius 0.25 touches it from y = 4.25 down to -0.25.
        box.size = Vector3(4.0f);
        box.isTrigger = true;
        return z.AddComponent<TriggerLog>();
    }
    // Gives a collider without a Rigidbody; a test that wants the ball to move adds one and sets
    // it up itself.
    GameObject& ball(Vector3 at, const char* tag = "Player") {
        GameObject& b = object("Ball", at);
        b.setTag(tag);
        b.AddComponent<SphereCollider>().radius = 0.25f;
        return b;
    }
};

} // namespace

// At a steady 5 m/s from y = 6 the ball touches the zone after about 1.75 / 5 = 0.35 s and leaves
// it after about 6.25 / 5 = 1.25 s. The checks at 0.2 s, 0.6 s and about 2.2 s therefore fall
// before, inside and after it, well away from the edges.
TEST_F(TriggerTest, BodyFallingThroughEntersStaysEachStepAndExits) {
    TriggerLog& log = zone();
    GameObject& b = ball(Vector3(0.0f, 6.0f, 0.0f));
    auto& rb = b.AddComponent<Rigidbody>();
    rb.useGravity = false;
    TriggerLog& ballLog = b.AddComponent<TriggerLog>();
    rb.setVelocity(Vector3(0.0f, -5.0f, 0.0f));
    seconds(0.2f);
    EXPECT_TRUE(log.events.empty()) << "still above the zone";
    seconds(0.4f);
    ASSERT_EQ(log.events, std::vector<std::string>{"enter Player"});
    // Counted from here, since the number of stays so far depends on the step in which the ball
    // entered.
    const int staysSoFar = log.stays;
    steps(3);
    EXPECT_EQ(log.stays, staysSoFar + 3) << "one Stay per step";
    seconds(1.5f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_EQ(ballLog.events, (std::vector<std::string>{"enter Zone", "exit Zone"})) << "the body hears of the zone too";
    EXPECT_EQ(ballLog.stays, log.stays);
}

TEST_F(TriggerTest, KinematicBodyMovedThroughAStaticTrigger) {
    TriggerLog& log = zone();
    GameObject& b = ball(Vector3(-5.0f, 2.0f, 0.0f), "Cart");
    auto& rb = b.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    for (int i = 0; i < 50; ++i) {
        // Moves 0.2 m a step, from x = -5 to +5 in 50 steps, so the cart passes through the whole
        // zone and one enter and one exit are due.
        rb.MovePosition(Vector3(-5.0f + 0.2f * float(i + 1), 2.0f, 0.0f));
        steps(1);
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Cart", "exit Cart"}));
}

// The root has the body and the log but no collider, and the two tags differ, so the events show
// which object each side is told about. In 1.2 s at 5 m/s the body goes 6 m, from z = -6 to the
// middle of the zone, which is why no exit is expected.
TEST_F(TriggerTest, ChildColliderOfABodyReachesTheBodysObject) {
    TriggerLog& log = zone();
    GameObject& root = object("Bike", Vector3(0.0f, 2.0f, -6.0f));
    root.setTag("Player");
    auto& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    TriggerLog& rootLog = root.AddComponent<TriggerLog>();
    GameObject& part = object("Seat", Vector3(0.0f, 0.0f, 0.0f), &root.transform());
    part.setTag("Seat");
    part.AddComponent<SphereCollider>().radius = 0.3f;
    rb.setVelocity(Vector3(0.0f, 0.0f, 5.0f));
    seconds(1.2f);
    EXPECT_EQ(log.events, std::vector<std::string>{"enter Seat"}) << "the zone hears of the collider itself";
    EXPECT_EQ(rootLog.events, std::vector<std::string>{"enter Zone"}) << "the body's object hears of the zone";
}

TEST_F(TriggerTest, ColliderDestroyedInsideGivesItsExit) {
    TriggerLog& log = zone();
    GameObject& b = ball(Vector3(0.0f, 2.0f, 0.0f));
    b.AddComponent<Rigidbody>().useGravity = false;
    steps(2);
    ASSERT_EQ(log.events, std::vector<std::string>{"enter Player"});
    scene->Destroy(b);
    steps(1); // destroyed at the end of this frame
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player"}));
    // Read after the exit, so a collider still held as inside would show as further stays.
    const int stays = log.stays;
    steps(2);
    EXPECT_EQ(log.stays, stays) << "nothing left inside";
    EXPECT_EQ(log.events.size(), 2u);
}

TEST_F(TriggerTest, DisablingTheTriggerGivesExitsAndReenablingEntersAgain) {
    TriggerLog& log = zone();
    GameObject& b = ball(Vector3(0.0f, 2.0f, 0.0f));
    b.AddComponent<Rigidbody>().useGravity = false;
    steps(1);
    GameObject& z = log.gameObject();
    z.GetComponent<BoxCollider>()->setEnabled(false);
    // Checked before another step runs: disabling the trigger has to give the exit at once, while
    // enabling it again gives the enter in the next step.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player"}));
    steps(1);
    z.GetComponent<BoxCollider>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player", "enter Player"}));
}

TEST_F(TriggerTest, TriggersHaveNoContacts) {
    ground();
    // The zone reaches up to y = 2.5. If it were solid the ball would rest at 2.75 instead of at
    // its radius, 0.25, above the ground.
    zone(Vector3(0.0f, 0.5f, 0.0f));
    GameObject& b = ball(Vector3(0.0f, 3.0f, 0.0f));
    b.AddComponent<Rigidbody>();
    seconds(2.0f);
    EXPECT_NEAR(b.transform().position().y, 0.25f, 0.02f) << "fell through the zone onto the ground";
}

namespace {
// Removes whatever enters its trigger at once, as a pickup does.
class Collector : public Behaviour {
    VELOCORE_COMPONENT(Collector)
public:
    int collected = 0;
    void OnTriggerEnter(Collider& other) override {
        ++collected;
        // Destroys the object inside the callback, so this has to stay the last use of other; the
        // count is taken before it.
        gameObject().scene()->DestroyImmediate(other.gameObject());
    }
};
VELOCORE_REGISTER(Collector)
void Collector::reflect(TypeBuilder<Collector>&) {}
} // namespace

TEST_F(TriggerTest, CallbackDestroyingWhatEnteredIsSafe) {
    TriggerLog& log = zone();
    Collector& collector = log.gameObject().AddComponent<Collector>();
    // The balls stand 1 m apart with a radius of 0.25, so they lie inside the zone without
    // touching each other. Each has a log of its own, so the destroyed object is a listener to the
    // same contact as well.
    for (int i = 0; i < 3; ++i) {
        GameObject& b = ball(Vector3(-1.0f + float(i), 2.0f, 0.0f));
        b.AddComponent<Rigidbody>().useGravity = false;
        b.AddComponent<TriggerLog>();
    }
    steps(3);
    EXPECT_EQ(collector.collected, 3);
    // Each ball entered and left once; the log hears the enter only when it runs before the
    // collector (it does: it was added first), and the exit from the destruction.
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player", "enter Player", "exit Player",
                                                    "enter Player", "exit Player"}));
    EXPECT_EQ(scene->Find("Ball"), nullptr);
}

// The post has no Rigidbody and the trigger rides on a kinematic one, so no dynamic body takes
// part in the pair. The cart goes from x = -6 to +6, past the post at 0.
TEST_F(TriggerTest, TriggerCarriedByAKinematicBodyFindsStaticColliders) {
    GameObject& post = object("Post", Vector3(0.0f, 1.0f, 0.0f));
    post.setTag("Post");
    post.AddComponent<BoxCollider>();
    GameObject& cart = object("Cart", Vector3(-6.0f, 1.0f, 0.0f));
    auto& rb = cart.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    GameObject& sensor = object("Sensor", Vector3(0.0f), &cart.transform());
    auto& zoneBox = sensor.AddComponent<BoxCollider>();
    zoneBox.isTrigger = true;
    TriggerLog& log = sensor.AddComponent<TriggerLog>();
    for (int i = 0; i < 60; ++i) {
        rb.MovePosition(Vector3(-6.0f + 0.2f * float(i + 1), 1.0f, 0.0f));
        steps(1);
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Post", "exit Post"}));
    EXPECT_GT(log.stays, 0);
}

TEST_F(TriggerTest, BodyAsleepInsideStaysEachStepBesideABodyAwakeUntilPushedOut) {
    // The bike never sleeps, so the world steps on while the ball lies asleep in the zone:
    // its contact with the zone is neither tested nor changed, and still reported every step.
    ground();
    // At x = 10 the bike is clear of the zone, which ends at x = 2, so the log holds the ball's
    // events alone.
    bike().root->transform().setPosition(Vector3(10.0f, 0.45f, 0.0f));
    TriggerLog& log = zone(Vector3(0.0f, 1.0f, 0.0f));
    GameObject& b = ball(Vector3(0.0f, 0.3f, 0.0f));
    auto& rb = b.AddComponent<Rigidbody>();
    seconds(3.0f);
    ASSERT_TRUE(rb.IsSleeping());
    ASSERT_EQ(log.events, std::vector<std::string>{"enter Player"});
    const int staysSoFar = log.stays;
    steps(50);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(log.stays, staysSoFar + 50) << "one Stay per step while asleep";
    // A velocity change does not depend on the ball's mass. At 60 m/s it needs about 0.04 s to
    // cover the 2.25 m out of the zone, so one second is ample.
    rb.AddForce(Vector3(0.0f, 0.0f, 60.0f), ForceMode::VelocityChange);
    seconds(1.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter Player", "exit Player"}));
}
