// The frame's per-hook lists: who is called, in which order, when hooks change the
// scene under the walk; and the cached activeInHierarchy.
#include "test_components.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

using Calls = std::vector<std::string>;
// One journal for the whole file, because the behaviours have no link back to the test that made
// them. frame() clears it first; a direct runFrame adds to what is there.
Calls calls;

// Journals its Update and runs its action the first time.
class Actor : public Behaviour {
public:
    std::string label;
    std::function<void()> action;
    void Update() override {
        calls.push_back(label);
        // The action is moved out before it runs, so it fires once, and the closure lives in a
        // local even if it removes this very component. The label is noted first, so a change made
        // by the action shows after its own entry.
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

class LateOnly : public Behaviour {
public:
    void LateUpdate() override { calls.push_back("late"); }
};

// Overrides nothing itself; its base does.
class DerivedActor : public Actor {};

Actor& makeActor(Scene& scene, const std::string& label, Transform* parent = nullptr) {
    Actor& a = scene.CreateObject(label, parent).AddComponent<Actor>();
    // The label is set after the component is added, which is in time because Update comes with a
    // later frame at the earliest.
    a.label = label;
    return a;
}

// Returns a copy, so the next call's clear does not touch a result already taken.
Calls frame(Engine& engine) {
    calls.clear();
    engine.runFrame(0.02f);
    return calls;
}

} // namespace

// Each case changes the scene during the walk over a, b, c (in creation order) and
// checks that frame's calls and the next frame's.
TEST(HookLists, ChangesDuringTheWalkAreSeenWhereTheFrameOrderReachesThem) {
    struct Case {
        const char* what;
        // Runs between frames, after all three have started: what it does directly holds before
        // the walk begins, while what it stores in an action happens in the middle of it.
        std::function<void(Actor& a, Actor& b, Actor& c, Scene& s)> setUp;
        Calls thisFrame, nextFrame;
    };
    const Case cases[] = {
        {"a new object waits for the next frame",
         [](Actor& a, Actor&, Actor&, Scene& s) { a.action = [&s] { makeActor(s, "d"); }; },
         {"a", "b", "c"}, {"a", "b", "c", "d"}},
        {"a component added to the object being visited waits",
         [](Actor& a, Actor&, Actor&, Scene&) {
             // The next frame's order shows that a2 takes its place by its object and not at the
             // end of the list, although it was added last.
             a.action = [&a] { a.gameObject().AddComponent<Actor>().label = "a2"; };
         },
         {"a", "b", "c"}, {"a", "a2", "b", "c"}},
        {"a component added to a later object waits for its Start",
         [](Actor& a, Actor& b, Actor&, Scene&) {
             // The walk has yet to reach b, but the frame's Start pass is already over, so b2 has
             // not started and is left out until the next frame.
             a.action = [&b] { b.gameObject().AddComponent<Actor>().label = "b2"; };
         },
         {"a", "b", "c"}, {"a", "b", "b2", "c"}},
        {"a later object switched off is skipped",
         [](Actor& a, Actor& b, Actor&, Scene&) { a.action = [&b] { b.gameObject().SetActive(false); }; },
         {"a", "c"}, {"a", "c"}},
        {"a later component disabled is skipped, one enabled again is called",
         [](Actor& a, Actor& b, Actor& c, Scene&) {
             // Unlike b2 above, c has already started in the first frame, so enabling it ahead of
             // the walk is enough to have it called in the same frame.
             c.setEnabled(false);
             a.action = [&b, &c] {
                 b.setEnabled(false);
                 c.setEnabled(true);
             };
         },
         {"a", "c"}, {"a", "c"}},
        {"an earlier object switched on waits for the next frame",
         [](Actor& a, Actor&, Actor& c, Scene&) {
             a.gameObject().SetActive(false);
             // The walk is past a by now and does not go back. In the next frame a comes first
             // again, by creation order and not by the time it was switched on.
             c.action = [&a] { a.gameObject().SetActive(true); };
         },
         {"b", "c"}, {"a", "b", "c"}},
        {"a later object moved under an inactive parent is skipped",
         [](Actor& a, Actor&, Actor& c, Scene& s) {
             GameObject& off = s.CreateObject("off");
             off.SetActive(false);
             // The own flag of c stays on; the inactive parent alone takes it out of the walk.
             a.action = [&c, &off] { c.transform().SetParent(&off.transform()); };
         },
         {"a", "b"}, {"a", "b"}},
        {"a later object destroyed at once is skipped",
         [](Actor& a, Actor& b, Actor&, Scene& s) { a.action = [&b, &s] { s.DestroyImmediate(b.gameObject()); }; },
         {"a", "c"}, {"a", "c"}},
        {"an object that switches itself off and on again in its own Update is called on",
         [](Actor& a, Actor& b, Actor&, Scene&) {
             // Switching off and on takes b off the list and puts it back during its own call. It
             // must neither be called a second time nor make the walk miss c.
             b.action = [&b] {
                 b.gameObject().SetActive(false);
                 b.gameObject().SetActive(true);
             };
             (void)a;
         },
         {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets a new engine and scene, so no change carries over to the next.
        Engine engine;
        Scene& scene = engine.scenes().createEmptyScene("case");
        Actor& a = makeActor(scene, "a");
        Actor& b = makeActor(scene, "b");
        Actor& c = makeActor(scene, "c");
        frame(engine); // everyone starts
        k.setUp(a, b, c, scene);
        EXPECT_EQ(frame(engine), k.thisFrame);
        // The actions are used up by now, so this frame shows the settled state: the case that
        // makes d does so once.
        EXPECT_EQ(frame(engine), k.nextFrame);
    }
}

// Journals its Start and runs its action there.
class Starter : public Behaviour {
public:
    std::string label;
    std::function<void()> action;
    void Start() override {
        // Noted before the action runs, so o10 and o20 keep their places in the expected order
        // although they change the waiting list.
        calls.push_back(label);
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

// A load's worth of objects start in one pass, in creation order, each once; a Start that
// takes a later object off the waiting list is seen where the order reaches it, one made
// by a Start starts in the frame's second pass (before Update), and what was taken off
// starts once it is back.
TEST(HookLists, AStartPassStartsEveryWaitingObjectOnceInOrder) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("load");
    // The pointers are kept while hundreds more components are added, so the test relies on
    // components keeping their addresses.
    std::vector<Starter*> starters;
    for (int i = 0; i < 300; ++i) {
        Starter& s = scene.CreateObject("o" + std::to_string(i)).AddComponent<Starter>();
        s.label = "o" + std::to_string(i);
        starters.push_back(&s);
    }
    // Object 10 comes before 250 in the same pass, so 250 is off by the time the order reaches it.
    starters[10]->action = [&] { starters[250]->gameObject().SetActive(false); };
    starters[20]->action = [&] {
        Starter& late = scene.CreateObject("late").AddComponent<Starter>();
        late.label = "late";
    };
    Calls expected;
    for (int i = 0; i < 300; ++i) {
        if (i != 250) expected.push_back("o" + std::to_string(i));
    }
    // That makes 299 labels and then the late one, which comes after o299 because the second pass
    // follows the first.
    expected.push_back("late");
    EXPECT_EQ(frame(engine), expected);
    // A Starter has no Update, and a Start that has run is not repeated, so the journal stays
    // empty.
    EXPECT_EQ(frame(engine), Calls{});
    starters[250]->gameObject().SetActive(true);
    // The missed Start was postponed, not lost: o250 is the one label here, as the others have had
    // theirs.
    EXPECT_EQ(frame(engine), Calls{"o250"});
    EXPECT_TRUE(scene.hooks().pendingStart().empty());
}

TEST(HookLists, OnlyWhatOverridesAHookIsOnItsList) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("lists");
    // These objects carry a transform and no behaviour, so they count among those waiting for
    // Start but must not lengthen any of the hook lists checked below.
    for (int i = 0; i < 50; ++i) scene.CreateObject("scenery");
    GameObject& o = scene.CreateObject("late");
    o.AddComponent<LateOnly>();
    DerivedActor& d = scene.CreateObject("derived").AddComponent<DerivedActor>();
    d.label = "derived";
    // 52 objects give 52 transforms, and the two behaviours make 54.
    EXPECT_EQ(scene.hooks().pendingStart().size(), 54u) << "every transform and behaviour waits for Start";
    // The derived actor was created second but comes first, since Update runs over the whole scene
    // before LateUpdate.
    EXPECT_EQ(frame(engine), (Calls{"derived", "late"}));
    EXPECT_TRUE(scene.hooks().pendingStart().empty());
    EXPECT_EQ(scene.hooks().list(Hook::Update).size(), 1u) << "only the derived actor, through its base";
    EXPECT_EQ(scene.hooks().list(Hook::LateUpdate).size(), 1u);
    EXPECT_TRUE(scene.hooks().list(Hook::FixedUpdate).empty());
    // Switching off takes the component off its list at once; no frame has to run in between.
    o.SetActive(false);
    EXPECT_TRUE(scene.hooks().list(Hook::LateUpdate).empty());
    scene.Destroy(d.gameObject());
    // Destroy is given a frame to take effect before the list is checked, in contrast to
    // DestroyImmediate in the cases above.
    engine.runFrame(0.02f);
    EXPECT_TRUE(scene.hooks().list(Hook::Update).empty());
}

TEST(HookLists, ActiveInHierarchyFollowsParentsReparentingAndTemplates) {
    Engine engine;
    Scene& scene = engine.scenes().createEmptyScene("flags");
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.transform());
    GameObject& other = scene.CreateObject("other");
    root.SetActive(false);
    EXPECT_FALSE(mid.activeInHierarchy());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // Leaf's own flag was on throughout, so leaving the inactive branch is enough to make it
    // active again.
    leaf.transform().SetParent(&other.transform());
    EXPECT_TRUE(leaf.activeInHierarchy());
    // Done while root is still off, so that switching root on afterwards shows whether mid's own
    // flag was kept apart from the inherited state.
    mid.SetActive(false);
    root.SetActive(true);
    EXPECT_TRUE(root.activeInHierarchy());
    EXPECT_FALSE(mid.activeInHierarchy()) << "its own flag is still off";
    // Leaf is not moved itself but hangs below other, so the cached value has to be renewed
    // through the whole subtree and not just on the object that moved.
    other.transform().SetParent(&mid.transform());
    EXPECT_FALSE(leaf.activeInHierarchy());
    mid.SetActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    // A template and its child read as inactive without being switched off, whereas the copy made
    // by Instantiate is active.
    GameObject& templ = scene.createTemplate("t", "t");
    GameObject& templChild = scene.createTemplateChild(templ, "child");
    EXPECT_FALSE(templ.activeInHierarchy());
    EXPECT_FALSE(templChild.activeInHierarchy());
    EXPECT_TRUE(scene.Instantiate(templ).activeInHierarchy());

    // While an object is being switched off, its components still read it as active.
    struct ReadsOnDisable : Behaviour {
        // Starts as false, so a true afterwards proves both that OnDisable ran and that it read
        // the object as active.
        bool seen = false;
        void OnDisable() override { seen = gameObject().activeInHierarchy(); }
    };
    ReadsOnDisable& r = leaf.AddComponent<ReadsOnDisable>();
    // Leaf sits two levels below mid, through other, so the order of notice first and flag second
    // is checked on a descendant, not on the object switched off.
    mid.SetActive(false);
    EXPECT_TRUE(r.seen);
    EXPECT_FALSE(leaf.activeInHierarchy());
}
