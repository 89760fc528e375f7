// Game objects, transforms, handles, activation and copies of templates.
#include "test_components.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using namespace platform;

namespace {

// Recorder::journal is static, so calls recorded by one test would still be there in the next;
// SetUp empties it. The engine and its scene are members, and gtest builds a new fixture object
// for each test, so objects made in one test are not seen by another.
class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { Recorder::journal.clear(); }
    Engine engine;
    // Bound through engine, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    Scene& scene = engine.scenes().createEmptyScene("test");
};

// Distance between two points. Computed poses carry rounding errors, so the tests compare this
// with a small tolerance instead of asking for equal vectors.
float gap(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

} // namespace

// Follows two handles, one to an object and one to a component on it, through a deferred destroy.
// Both read as set until the frame has run, then both read empty, and going through either with ->
// throws instead of touching freed memory.
TEST_F(ObjectModel, RefReadsEmptyAfterDestroyAndThrowsOnUse) {
    GameObject& target = scene.CreateObject("target");
    Recorder& rec = target.AddComponent<Recorder>();
    Ref<GameObject> ref(&target);
    Ref<Recorder> recRef(&rec);
    EXPECT_TRUE(ref);
    scene.Destroy(target);
    EXPECT_TRUE(ref) << "destroy takes effect at the end of the frame";
    engine.runFrame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    EXPECT_THROW(ref->name(), MissingReference);
    // The throw comes from -> itself, before label is read; the cast to void just discards the
    // value.
    EXPECT_THROW((void)recRef->label, MissingReference);
    // A new object in the same slot does not revive the old handle.
    GameObject& next = scene.CreateObject("next");
    EXPECT_FALSE(ref);
    // get() can be called on an empty handle, unlike ->, which throws.
    EXPECT_NE(ref.get(), &next);
}

// An exception out of one Update is caught per call, not per frame. NeedsBuddy counts before and
// after it uses a reference that is not set here, so the two counters show how far each call got.
TEST_F(ObjectModel, MissingReferenceStopsOnlyTheCurrentCall) {
    // Has to exist before the frames run, since it collects the errors they log.
    LogCapture log;
    GameObject& a = scene.CreateObject("a");
    NeedsBuddy& broken = a.AddComponent<NeedsBuddy>();
    GameObject& b = scene.CreateObject("b");
    Recorder& other = b.AddComponent<Recorder>();
    engine.runFrame(0.02f);
    engine.runFrame(0.02f);
    // Two, not one: the throw in the first frame does not switch the component off, so the second
    // frame calls it again. The count after the use stays 0 because neither call gets past it.
    EXPECT_EQ(broken.before, 2);
    EXPECT_EQ(broken.after, 0);
    EXPECT_EQ(other.updates, 2) << "later components still run";
    // One error for each failed call: two frames, two errors.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("NeedsBuddy.Update on 'a'"));
}

TEST_F(ObjectModel, TransformHierarchyAndEulerReadBack) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 2});
    // A turn of 90 degrees about y takes local +z to world +x. The child's (0, 0, 2) becomes (2,
    // 0, 0), and adding the parent's (1, 2, 3) gives (3, 2, 3).
    EXPECT_LT(gap(child.transform().position(), {3, 2, 3}), 1e-5f);
    EXPECT_LT(gap(parent.transform().TransformPoint({0, 0, 1}), {2, 2, 3}), 1e-5f);
    EXPECT_LT(gap(parent.transform().forward(), {1, 0, 0}), 1e-5f);
    child.transform().setLocalEulerAngles({-5, 0, 0});
    // Angles read back in the range from 0 up to 360, so the -5 that was set comes out as 355.
    EXPECT_NEAR(child.transform().localEulerAngles().x, 355.0f, 1e-3f);
    // The child has no yaw of its own; the 90 is the parent's, and the child's pitch leaves it as
    // it is.
    EXPECT_NEAR(child.transform().eulerAngles().y, 90.0f, 1e-3f);
    // World writes keep the world pose whatever the parent.
    child.transform().setPosition({0, 0, 0});
    // The setter has to turn the world point into the parent's frame before storing it. Under this
    // parent, world (0, 0, 0) is local (3, -2, -1); storing the argument unchanged would put the
    // child at (1, 2, 3).
    EXPECT_LT(gap(child.transform().position(), {0, 0, 0}), 1e-5f);
    EXPECT_EQ(parent.transform().childCount(), 1);
    EXPECT_EQ(parent.transform().GetChild(0), &child.transform());
    // With one child the valid index is 0. An index past the end throws the same exception as an
    // empty handle, it does not return null.
    EXPECT_THROW(parent.transform().GetChild(1), MissingReference);
}

// Transform::Find follows a path of child names separated by slashes and ignores activation, while
// the lookups by name skip whatever is inactive.
TEST_F(ObjectModel, PathFindSeesInactiveDescendantsSceneFindDoesNot) {
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.transform());
    // The leaf's own flag is not touched; it becomes inactive through its parent, and that is
    // enough to hide it from Scene::Find.
    mid.SetActive(false);
    EXPECT_EQ(root.transform().Find("mid/leaf"), &leaf.transform());
    EXPECT_EQ(root.transform().Find("mid/nothing"), nullptr);
    EXPECT_EQ(scene.Find("leaf"), nullptr);
    EXPECT_EQ(GameObject::Find("root"), &root);
    mid.SetActive(true);
    EXPECT_EQ(GameObject::Find("leaf"), &leaf);
}

TEST_F(ObjectModel, ActivationCallsAwakeOnceAndEnableDisablePairs) {
    GameObject& holder = scene.CreateObject("holder");
    // Comes before AddComponent on purpose: Awake then waits for the first activation, by which
    // time the label is set and the journal entries can carry it.
    holder.SetActive(false);
    Recorder& rec = holder.AddComponent<Recorder>();
    rec.label = "r";
    EXPECT_TRUE(Recorder::journal.empty()) << "an inactive object gets no calls";
    holder.SetActive(true);
    holder.SetActive(false);
    holder.SetActive(true);
    // Switching off the behaviour on an active object gives the same OnDisable as deactivating the
    // object.
    rec.setEnabled(false);
    // In order: the first SetActive(true) gives Awake and OnEnable, SetActive(false) gives
    // OnDisable, the second SetActive(true) gives OnEnable with no second Awake, and
    // setEnabled(false) gives the last OnDisable.
    const std::vector<std::string> expected{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.OnDisable"};
    EXPECT_EQ(Recorder::journal, expected);
    engine.runFrame(0.02f);
    EXPECT_EQ(rec.updates, 0) << "a disabled behaviour gets no Update";
}

TEST_F(ObjectModel, InstantiateCopiesTreeRepointsInnerReferencesAndNamesClone) {
    GameObject& outside = scene.CreateObject("outside");
    // Of the two names given, the second is the one the copy carries, with "(Clone)" added.
    GameObject& tmpl = scene.createTemplate("bike", "rigid_bike");
    GameObject& wheel = scene.createTemplateChild(tmpl, "wheel");
    wheel.transform().setLocalPosition({0, 0, 1});
    Recorder& rec = tmpl.AddComponent<Recorder>();
    rec.label = "bike";
    // One reference to an object inside the template and one to an object outside it, because
    // Instantiate must treat them differently: the first is redirected to the matching object of
    // the copy, the second is kept.
    rec.buddy = &wheel;
    rec.buddyTransform = &outside.transform();
    EXPECT_TRUE(Recorder::journal.empty()) << "templates get no engine calls";

    GameObject& copy = scene.Instantiate(tmpl, {5, 0, 0}, Rotation::Euler(0, 90, 0));
    EXPECT_EQ(copy.name(), "rigid_bike(Clone)");
    Recorder* copied = copy.GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->buddy);
    EXPECT_NE(copied->buddy.get(), &wheel) << "inner references point into the copy";
    EXPECT_EQ(copied->buddy.get(), &copy.transform().Find("wheel")->gameObject());
    EXPECT_EQ(copied->buddyTransform.get(), &outside.transform()) << "outer references stay";
    // The copy stands at (5, 0, 0) turned 90 degrees about y, which takes the wheel's local (0, 0,
    // 1) to (1, 0, 0), so the wheel ends up at (6, 0, 0).
    EXPECT_LT(gap(copy.transform().Find("wheel")->position(), {6, 0, 0}), 1e-5f);
    // The entries carry the label "bike", so field values have been copied before Awake runs on
    // the copy.
    EXPECT_EQ(Recorder::journal, (std::vector<std::string>{"bike.Awake", "bike.OnEnable"}));

    // A change to the live template is carried by later copies.
    rec.number = 7.5f;
    GameObject& second = scene.Instantiate(tmpl, {}, identityRotation());
    EXPECT_FLOAT_EQ(second.GetComponent<Recorder>()->number, 7.5f);
    // Copies hold values of their own: the first one keeps the 0 it was made with.
    EXPECT_FLOAT_EQ(copied->number, 0.0f);
}

// Compares the three ways an object can go: at once, at the end of the frame, and after a delay
// counted in frame time.
TEST_F(ObjectModel, DestroyNowLaterAndAfterDelay) {
    GameObject& now = scene.CreateObject("now");
    GameObject& endOfFrame = scene.CreateObject("endOfFrame");
    GameObject& delayed = scene.CreateObject("delayed");
    GameObject& child = scene.CreateObject("child", &delayed.transform());
    // The handles are taken while the objects are alive. Afterwards the plain references must not
    // be used, and the handles are what tells whether an object still exists.
    Ref<GameObject> refNow(&now), refEnd(&endOfFrame), refDelayed(&delayed), refChild(&child);
    scene.DestroyImmediate(now);
    EXPECT_FALSE(refNow);
    scene.Destroy(endOfFrame);
    scene.Destroy(delayed, 0.5f);
    // Name lookup drops an object as soon as its destroy is asked for, although handles to it stay
    // set until the frame ends.
    EXPECT_EQ(scene.Find("endOfFrame"), nullptr) << "an object on its way out is not found";
    engine.runFrame(0.1f);
    EXPECT_FALSE(refEnd);
    EXPECT_TRUE(refDelayed);
    // With the frame above this makes 0.4 seconds, short of the 0.5 asked for; the next frame
    // reaches it.
    for (int i = 0; i < 3; ++i) engine.runFrame(0.1f);
    EXPECT_TRUE(refDelayed);
    engine.runFrame(0.1f);
    EXPECT_FALSE(refDelayed);
    EXPECT_FALSE(refChild) << "descendants go with their parent";
}

// A list of a tree's objects kept between frames is walked again when hierarchyChanges()
// moves on: every change of who is whose child moves it, a change of pose does not.
TEST_F(ObjectModel, HierarchyChangesMoveOnForEveryChangeOfParentOnly) {
    GameObject& root = scene.CreateObject("root");
    GameObject& child = scene.CreateObject("child", &root.transform());
    GameObject& loner = scene.CreateObject("loner");
    // The rows run in this order and share state. The loner goes under the child and is taken out
    // again before the child is destroyed; left there, it would go with the child and the second
    // table would use a dead object.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"an object made under a parent", [&] { scene.CreateObject("made", &root.transform()); }},
        {"SetParent", [&] { loner.transform().SetParent(&child.transform()); }},
        {"SetParent to no parent", [&] { loner.transform().SetParent(nullptr, false); }},
        {"a copy of a tree", [&] { scene.Instantiate(root, Vector3(1.0f), Quaternion(1, 0, 0, 0)); }},
        {"a child destroyed", [&] { scene.DestroyImmediate(child); }},
    };
    for (const auto& [name, change] : changes) {
        // The counter is static, one for all transforms, so it is read right before each change.
        // The check asks for a different value, not for one more, leaving open how far a change
        // moves it.
        const std::uint64_t before = Transform::hierarchyChanges();
        change();
        EXPECT_NE(Transform::hierarchyChanges(), before) << name;
    }
    // These rely on where the first table left things: the loner has no parent by now, so setting
    // none is no change. The brief object never has a parent or a child, so making and destroying
    // it alters no link.
    const std::pair<const char*, std::function<void()>> stills[] = {
        {"a move", [&] { root.transform().setPosition(Vector3(2.0f, 0.0f, 0.0f)); }},
        {"a turn", [&] { root.transform().Rotate(Vector3(0.0f, 30.0f, 0.0f)); }},
        {"SetParent to the parent it has", [&] { loner.transform().SetParent(nullptr); }},
        {"a lone object made and destroyed", [&] { scene.DestroyImmediate(scene.CreateObject("brief")); }},
    };
    for (const auto& [name, still] : stills) {
        const std::uint64_t before = Transform::hierarchyChanges();
        still();
        EXPECT_EQ(Transform::hierarchyChanges(), before) << name;
    }
}

// World matrices, positions and rotations are kept between reads; every kind of move above
// an object must show in its next read of each, whichever of them was read before the move
// (checked against the pose composed afresh from the local poses up the chain). The same
// holds where positions are worked out from the parent's (a skeleton's bones).
TEST_F(ObjectModel, KeptWorldPosesFollowEveryMoveAboveThem) {
  // Runs the whole check twice in one scene. The second pass builds new objects under the same
  // names, which does no harm because they are reached through references and not looked up by
  // name.
  for (const bool fromParent : {false, true}) {
    SCOPED_TRACE(fromParent ? "positions from the parent's" : "positions walked to the root");
    GameObject& root = scene.CreateObject("root");
    GameObject& middle = scene.CreateObject("middle", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &middle.transform());
    GameObject& other = scene.CreateObject("other");
    other.transform().setPosition(Vector3(-4.0f, 1.0f, 2.0f));
    middle.transform().setLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    leaf.transform().setLocalPosition(Vector3(0.5f, 0.0f, 2.0f));
    Transform& t = leaf.transform();
    // The root has no parent to take a position from, so the setting goes on the two objects below
    // it.
    middle.transform().setPositionFromParent(fromParent);
    t.setPositionFromParent(fromParent);
    // The reference answer, worked out with no kept values. It starts at the object's own origin
    // and at each level up applies scale, then rotation, then translation. Freshly built, the
    // leaf's (0.5, 0, 2) plus the middle's (0, 1, 0) gives (0.5, 1, 2). Scale does not enter the
    // rotation.
    auto composed = [](const Transform& from, Vector3& position, Quaternion& rotation) {
        position = Vector3(0.0f);
        rotation = Quaternion(1, 0, 0, 0);
        for (const Transform* x = &from; x; x = x->parent()) {
            position = x->localRotation() * (x->localScale() * position) + x->localPosition();
            rotation = x->localRotation() * rotation;
        }
    };
    auto matches = [&](const std::string& move) {
        Vector3 p;
        Quaternion q;
        composed(t, p, q);
        // Column 3 of a glm matrix is its translation, here the world position.
        EXPECT_LT(gap(Vector3(t.localToWorldMatrix()[3]), p), 1e-4f) << "matrix after " << move;
        EXPECT_LT(gap(t.position(), p), 1e-4f) << "position after " << move;
        // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
        // near -1; hence the absolute value.
        EXPECT_GT(std::abs(glm::dot(t.rotation(), glm::normalize(q))), 1.0f - 1e-5f) << "rotation after " << move;
    };
    matches("building");
    // Each row moves the root or the middle, or gives the middle another parent, and leaves the
    // leaf's own local pose alone. Whatever changes in the leaf's world pose has to come from
    // above.
    const std::pair<const char*, std::function<void()>> moves[] = {
        {"setLocalPosition", [&] { root.transform().setLocalPosition(Vector3(3.0f, 0.0f, 0.0f)); }},
        {"setPosition", [&] { middle.transform().setPosition(Vector3(1.0f, 5.0f, 1.0f)); }},
        {"setLocalRotation", [&] { root.transform().setLocalRotation(Rotation::Euler(Vector3(0.0f, 90.0f, 0.0f))); }},
        {"setRotation", [&] { middle.transform().setRotation(Rotation::Euler(Vector3(30.0f, 0.0f, 0.0f))); }},
        {"setLocalEulerAngles", [&] { root.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, 45.0f)); }},
        {"Rotate", [&] { middle.transform().Rotate(Vector3(0.0f, 20.0f, 0.0f)); }},
        {"setLocalScale", [&] { root.transform().setLocalScale(Vector3(2.0f, 1.0f, 0.5f)); }},
        {"SetParent keeping the world pose", [&] { middle.transform().SetParent(&other.transform()); }},
        {"SetParent keeping the local pose", [&] { middle.transform().SetParent(&root.transform(), false); }},
        {"a move of the new parent", [&] { root.transform().setPosition(Vector3(0.0f, -2.0f, 7.0f)); }},
    };
    // Before each move everything is out of date (a move of the root to where it is), then
    // only one of the leaf's kept values is brought up to date.
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"matrix", [&] { (void)t.localToWorldMatrix(); }},
        {"position", [&] { (void)t.position(); }},
        {"rotation", [&] { (void)t.rotation(); }},
    };
    // Three reads with ten moves each, thirty rounds per pass. Poses carry over from round to
    // round: after the first setLocalScale row the root stays scaled, so the later reads meet the
    // same moves under a scale.
    for (const auto& [readName, read] : reads) {
        for (const auto& [name, move] : moves) {
            root.transform().setLocalPosition(root.transform().localPosition());
            middle.transform().setPositionFromParent(fromParent); // refused once the root is scaled
            t.setPositionFromParent(fromParent);
            read();
            move();
            matches(std::string(name) + " (" + readName + " read before)");
        }
    }
    // A copy starts with its own pose, not the template's kept matrix.
    GameObject& copy = scene.Instantiate(root, Vector3(10.0f, 0.0f, 0.0f), Quaternion(1, 0, 0, 0));
    // This path holds because the last SetParent row put the middle back under the root.
    Transform* copiedLeaf = copy.transform().Find("middle/leaf");
    ASSERT_NE(copiedLeaf, nullptr);
    // The root was last moved to (0, -2, 7) and the copy stands at (10, 0, 0), so a matrix taken
    // over from the original would not agree with the copy's position.
    EXPECT_LT(gap(Vector3(copiedLeaf->localToWorldMatrix()[3]), copiedLeaf->position()), 1e-4f);
  }
}

// A local pose set to what it is, bit for bit, moves no stamp; any other bits do (a zero's
// sign included), and the kept world pose below follows.
TEST_F(ObjectModel, SettingTheSameLocalPoseChangesNothing) {
    GameObject& root = scene.CreateObject("root");
    GameObject& leaf = scene.CreateObject("leaf", &root.transform());
    Transform& r = root.transform();
    r.setLocalPosition(Vector3(1.0f, 0.0f, 2.0f));
    r.setLocalRotation(Rotation::Euler(Vector3(0.0f, 30.0f, 0.0f)));
    leaf.transform().setLocalPosition(Vector3(0.0f, 0.0f, 1.0f));
    // Each row sets a value the root does not have yet, so its first call is a change and its
    // second, with the same arguments, is a repeat.
    const std::pair<const char*, std::function<void()>> sets[] = {
        {"setLocalPosition", [&] { r.setLocalPosition(Vector3(2.0f, 0.0f, 2.0f)); }},
        {"setLocalRotation", [&] { r.setLocalRotation(Quaternion(0.9f, 0.1f, 0.3f, 0.0f)); }},
        {"setLocalEulerAngles", [&] { r.setLocalEulerAngles(Vector3(10.0f, 30.0f, 0.0f)); }},
    };
    for (const auto& [name, set] : sets) {
        // The stamp is read on the leaf while the root is written, so the test also shows that a
        // parent's new pose reaches the stamp of an object below it.
        std::uint64_t stamp = leaf.transform().poseStamp();
        set();
        EXPECT_NE(leaf.transform().poseStamp(), stamp) << name << ": a new pose";
        stamp = leaf.transform().poseStamp();
        set();
        EXPECT_EQ(leaf.transform().poseStamp(), stamp) << name << ": the same again";
    }
    const std::uint64_t stamp = leaf.transform().poseStamp();
    r.setLocalPosition(Vector3(1.0f, -0.0f, 2.0f));
    EXPECT_NE(leaf.transform().poseStamp(), stamp) << "a zero's sign is other bits";
    (void)leaf.transform().position();
    r.setLocalPosition(Vector3(1.0f, 0.5f, 2.0f));
    // The leaf's local position is (0, 0, 1), so putting that point through the root's transform
    // gives the place the leaf must have moved to.
    EXPECT_LT(gap(leaf.transform().position(), r.TransformPoint(Vector3(0.0f, 0.0f, 1.0f))), 1e-5f);
}

// Positions from the parent's hold only with nothing scaled above: refused under a scale,
// and turned off when something above is scaled or the bone is moved under a scaled object.
TEST_F(ObjectModel, PositionsFromTheParentOnlyWhereNothingAboveIsScaled) {
    GameObject& root = scene.CreateObject("root");
    GameObject& bone = scene.CreateObject("bone", &root.transform());
    GameObject& tip = scene.CreateObject("tip", &bone.transform());
    GameObject& scaled = scene.CreateObject("scaled");
    scaled.transform().setLocalScale(Vector3(1.0f, 2.0f, 1.0f));
    tip.transform().setLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    bone.transform().setPositionFromParent(true);
    tip.transform().setPositionFromParent(true);
    EXPECT_TRUE(tip.transform().positionFromParent());

    // Scaling the root has to turn the setting off at both depths below it, not just on its direct
    // child.
    root.transform().setLocalScale(Vector3(3.0f));
    EXPECT_FALSE(bone.transform().positionFromParent());
    EXPECT_FALSE(tip.transform().positionFromParent());
    // The tip's local (0, 1, 0) under a scale of 3 is (0, 3, 0); without the scale it would still
    // read (0, 1, 0).
    EXPECT_LT(gap(tip.transform().position(), Vector3(0.0f, 3.0f, 0.0f)), 1e-5f);
    tip.transform().setPositionFromParent(true);
    EXPECT_FALSE(tip.transform().positionFromParent()) << "refused under a scale";

    root.transform().setLocalScale(Vector3(1.0f));
    tip.transform().setPositionFromParent(true);
    EXPECT_TRUE(tip.transform().positionFromParent());
    (void)tip.transform().position();
    // The tip keeps its parent here, the change is one level higher. Passing false keeps the
    // bone's local pose, so the new parent's y scale of 2 applies and the tip's (0, 1, 0) lands at
    // (0, 2, 0).
    bone.transform().SetParent(&scaled.transform(), false);
    EXPECT_FALSE(tip.transform().positionFromParent());
    EXPECT_LT(gap(tip.transform().position(), Vector3(0.0f, 2.0f, 0.0f)), 1e-5f);
}
