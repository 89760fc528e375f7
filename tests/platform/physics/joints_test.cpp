// Joints for the ragdoll: hinge, character (cone-twist) and spring joints.
#include "physics_fixture.h"

#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/spring_joint.h"

using namespace platform;
using namespace physics_test;

namespace {

// Adds a builder for upright links to the physics fixture. The boxes are one unit tall, so a local
// anchor at y = 0.5 or -0.5 lies on an end face.
class JointTest : public PhysicsTest {
protected:
    Rigidbody& link(const char* name, Vector3 at) {
        GameObject& o = object(name, at);
        o.AddComponent<BoxCollider>().size = Vector3(0.2f, 1.0f, 0.2f);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.mass = 2.0f;
        return rb;
    }
};

} // namespace

TEST_F(JointTest, HingeToTheWorldSwingsAboutItsAxisOnly) {
    Rigidbody& rb = link("Pendulum", Vector3(0.0f, 5.0f, 0.0f));
    auto& hinge = rb.gameObject().AddComponent<HingeJoint>();
    // No connected body is set, so the hinge holds this local point at its starting place in the
    // world: y = 5 + 0.5 = 5.5.
    hinge.anchor = Vector3(0.0f, 0.5f, 0.0f);
    hinge.axis = Vector3(1.0f, 0.0f, 0.0f);
    // The push is along z, at right angles to the hinge axis. The body starts without spin, so the
    // joint itself has to turn the straight motion into a swing.
    rb.setVelocity(Vector3(0.0f, 0.0f, 2.0f));
    rb.setAngularVelocity(Vector3(0.0f, 0.0f, 0.0f));
    for (int i = 0; i < 100; ++i) {
        // Checked after each step, because a joint that gives way briefly and then recovers would
        // pass a check made only at the end.
        steps(1);
        const Vector3 top = rb.transform().TransformPoint(Vector3(0.0f, 0.5f, 0.0f));
        ASSERT_NEAR(glm::length(top - Vector3(0.0f, 5.5f, 0.0f)), 0.0f, 0.01f) << "step " << i;
        ASSERT_NEAR(rb.transform().position().x, 0.0f, 1e-3f) << "no sideways swing";
    }
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
    Rigidbody& rb = link("Door", Vector3(0.0f, 5.0f, 0.0f));
    auto& hinge = rb.gameObject().AddComponent<HingeJoint>();
    hinge.anchor = Vector3(0.0f, 0.5f, 0.0f);
    hinge.useLimits = true;
    // Limits are in degrees, while the angular velocity set below is in radians per second.
    hinge.minLimit = -10.0f;
    hinge.maxLimit = 10.0f;
    rb.setAngularVelocity(Vector3(5.0f, 0.0f, 0.0f));
    seconds(1.0f);
    const Vector3 down = rb.transform().rotation() * Vector3(0.0f, -1.0f, 0.0f);
    // The angle between the link's own down direction and world down. A tilt of 10 degrees gives
    // down.y of about -0.985 and reads 10. It has no sign, so it covers both limits; the clamp
    // keeps rounding from pushing acos outside its domain, which would give NaN.
    const float swing = glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f)));
    EXPECT_LT(swing, 13.0f);
}

TEST_F(JointTest, CharacterJointHoldsTwoBodiesTogetherWithinItsCone) {
    Rigidbody& upper = link("Upper", Vector3(0.0f, 5.0f, 0.0f));
    // Kinematic, so it stays where it is and the lower link hangs from a fixed point.
    upper.isKinematic = true;
    Rigidbody& lower = link("Lower", Vector3(0.0f, 4.0f, 0.0f));
    auto& joint = lower.gameObject().AddComponent<CharacterJoint>();
    joint.connectedBody = &upper;
    // The top of the lower link is at 4 + 0.5 = 4.5, which is also the bottom of the upper link at
    // 5 - 0.5.
    joint.anchor = Vector3(0.0f, 0.5f, 0.0f);
    // Runs along the link, so turning about it is twist, and tipping away from it is the swing
    // limited below.
    joint.axis = Vector3(0.0f, 1.0f, 0.0f);
    joint.swingAxis = Vector3(1.0f, 0.0f, 0.0f);
    joint.swing1Limit = 20.0f;
    joint.swing2Limit = 20.0f;
    lower.setAngularVelocity(Vector3(0.0f, 0.0f, 6.0f));
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        const Vector3 top = lower.transform().TransformPoint(Vector3(0.0f, 0.5f, 0.0f));
        ASSERT_NEAR(glm::length(top - Vector3(0.0f, 4.5f, 0.0f)), 0.0f, 0.02f) << "step " << i;
        // The link's own up direction in world space. Its y component is the cosine of the tilt,
        // so 1 means hanging straight.
        const Vector3 axis = lower.transform().rotation() * Vector3(0.0f, 1.0f, 0.0f);
        // Keeps the largest tilt seen, since the link may have swung back by the last step.
        widest = std::max(widest, glm::degrees(std::acos(std::clamp(axis.y, -1.0f, 1.0f))));
    }
    // The lower bound matters as much as the upper one: a joint that locked the bodies rigidly
    // would also stay inside the cone.
    EXPECT_GT(widest, 5.0f) << "it does swing";
    EXPECT_LT(widest, 25.0f) << "but not beyond its cone";
}

TEST_F(JointTest, SpringJointSettlesAtItsDistance) {
    GameObject& o = object("Weight", Vector3(0.0f, 5.0f, 0.0f));
    o.AddComponent<SphereCollider>().radius = 0.2f;
    auto& rb = o.AddComponent<Rigidbody>();
    // With gravity on, the weight would hang below the point where the spring alone is at rest,
    // and the distance would not settle at 1.
    rb.useGravity = false;
    auto& spring = o.AddComponent<SpringJoint>();
    spring.connectedAnchor = Vector3(0.0f, 5.0f, 3.0f); // world point: no connected body
    spring.spring = 50.0f;
    spring.damper = 5.0f;
    // Equal limits leave no slack, so the spring acts at any distance other than 1. The weight
    // starts 3 units away and is pulled in by 2.
    spring.minDistance = 1.0f;
    spring.maxDistance = 1.0f;
    seconds(10.0f);
    const float d = glm::length(o.transform().position() - Vector3(0.0f, 5.0f, 3.0f));
    EXPECT_NEAR(d, 1.0f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f) << "the damper has taken the swing out";
}

TEST_F(JointTest, SpringJointIsSlackInsideItsRange) {
    GameObject& o = object("Weight", Vector3(0.0f, 5.0f, 0.0f));
    o.AddComponent<SphereCollider>().radius = 0.2f;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = false;
    auto& spring = o.AddComponent<SpringJoint>();
    spring.connectedAnchor = Vector3(0.0f, 5.0f, 1.0f);
    // The weight starts 1 unit from the anchor. Drifting 0.1 sideways in one second makes that
    // about 1.005, far below 2, so the spring must stay slack.
    spring.maxDistance = 2.0f;
    rb.setVelocity(Vector3(0.1f, 0.0f, 0.0f));
    seconds(1.0f);
    // The tight tolerance also catches a damper acting while the spring is slack, which would slow
    // the drift.
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f);
}

TEST_F(JointTest, RagdollDroppedOnTheGroundComesToRestInOnePiece) {
    ground();
    // Pelvis, spine, head, two arms and two legs of two links each: 11 capsules.
    struct Part {
        Vector3 at;
        // Index into parts, or -1 for the root. A parent must come before its children, because
        // the loop below uses bodies[parent] as soon as it reaches the child.
        int parent;
    };
    const Part parts[] = {{{0, 1.3f, 0}, -1},    {{0, 1.8f, 0}, 0},     {{0, 2.3f, 0}, 1},     {{-0.4f, 1.9f, 0}, 1},
                          {{-0.8f, 1.9f, 0}, 3}, {{0.4f, 1.9f, 0}, 1},  {{0.8f, 1.9f, 0}, 5},  {{-0.2f, 0.9f, 0}, 0},
                          {{-0.2f, 0.5f, 0}, 7}, {{0.2f, 0.9f, 0}, 0},  {{0.2f, 0.5f, 0}, 9}};
    Rigidbody* bodies[11];
    struct Link {
        Rigidbody* child;
        Rigidbody* parent;
        // The same joint point written in each body's local space, so the two can be compared in
        // world space after the fall.
        Vector3 childLocal, parentLocal;
    };
    std::vector<Link> links;
    for (int i = 0; i < 11; ++i) {
        GameObject& o = object("Limb", parts[i].at);
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = 0.08f;
        c.height = 0.35f;
        bodies[i] = &o.AddComponent<Rigidbody>();
        bodies[i]->mass = 5.0f;
        // The root has a body but no joint; the other ten parts each get one.
        if (parts[i].parent < 0) continue;
        auto& j = o.AddComponent<CharacterJoint>();
        j.connectedBody = bodies[parts[i].parent];
        // Halfway to the parent, in the child's local space. The plain difference of positions
        // works because the parts start unrotated. For the head at y = 2.3 and its parent at 1.8,
        // this is -0.25.
        j.anchor = (parts[parts[i].parent].at - parts[i].at) * 0.5f;
        // The parent's local point is the anchor moved by the offset between the centres: for the
        // head, -0.25 + 2.3 - 1.8 = 0.25.
        links.push_back({bodies[i], bodies[parts[i].parent], j.anchor,
                         j.anchor + parts[i].at - parts[parts[i].parent].at});
    }
    seconds(6.0f);
    for (Rigidbody* b : bodies) {
        EXPECT_LT(glm::length(b->velocity()), 0.05f);
        EXPECT_GT(b->transform().position().y, 0.0f) << "on the ground, not through it";
    }
    for (const Link& l : links) {
        const Vector3 a = l.child->transform().TransformPoint(l.childLocal);
        const Vector3 b = l.parent->transform().TransformPoint(l.parentLocal);
        // Both points started in the same place, so the distance between them is how far the joint
        // has stretched.
        EXPECT_LT(glm::length(a - b), 0.02f) << "joint pulled apart";
    }
}

TEST_F(JointTest, ACopiedTemplateJointHoldsTheCopysOwnBodies) {
    // A two-link chain hung from a kinematic anchor, as a ragdoll template is copied.
    GameObject& tpl = scene->createTemplate("chain", "Chain");
    tpl.AddComponent<BoxCollider>().size = Vector3(0.2f, 0.2f, 0.2f);
    tpl.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& linkT = scene->createTemplateChild(tpl, "Link");
    linkT.transform().setLocalPosition(Vector3(0.0f, -1.0f, 0.0f));
    linkT.AddComponent<BoxCollider>().size = Vector3(0.2f, 1.0f, 0.2f);
    linkT.AddComponent<Rigidbody>().mass = 2.0f;
    auto& jointT = linkT.AddComponent<CharacterJoint>();
    // Refers to the template's own body. Copying this reference unchanged would tie the links of
    // both copies to the template.
    jointT.connectedBody = tpl.GetComponent<Rigidbody>();
    jointT.anchor = Vector3(0.0f, 0.5f, 0.0f);

    // The copies stand 4 units apart, so a link held by the wrong body would end up far from its
    // own anchor.
    GameObject& first = scene->Instantiate(tpl, Vector3(0.0f, 5.0f, 0.0f), identityRotation());
    GameObject& second = scene->Instantiate(tpl, Vector3(4.0f, 5.0f, 0.0f), identityRotation());
    for (GameObject* copy : {&first, &second}) {
        Transform* link = copy->transform().Find("Link");
        // Must stop the test here, since the pointer is dereferenced on the next line.
        ASSERT_NE(link, nullptr);
        auto* joint = link->gameObject().GetComponent<CharacterJoint>();
        EXPECT_EQ(joint->connectedBody.get(), copy->GetComponent<Rigidbody>()) << "re-pointed into the copy";
    }
    seconds(1.0f);
    for (GameObject* copy : {&first, &second}) {
        const Transform& link = *copy->transform().Find("Link");
        const Vector3 top = link.TransformPoint(Vector3(0.0f, 0.5f, 0.0f));
        // The link's top belongs half a unit below its own root: the link is 1 below and its
        // anchor 0.5 up, so the first copy expects y = 4.5.
        EXPECT_NEAR(glm::length(top - (copy->transform().position() + Vector3(0.0f, -0.5f, 0.0f))), 0.0f, 0.02f)
            << copy->name() << " hangs from its own anchor";
    }
}
