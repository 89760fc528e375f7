// The frame loop; see engine.h for the services and engine_module.h for the
// places where the platform modules join the frame.
#include "platform/core/engine.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine_call.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
// Drives the game one frame at a time: runFrame() sets the clocks, then takes components and
// modules through input, fixed steps, updates, destruction and drawing. Component hooks go through
// forEachComponent(), which copes with hooks that change the lists it walks. Routines and delayed
// calls are stored with their owners and compared with the game time, so they stand still while
// that is held. The Behaviour and Time functions reach all this through g_current, so they need a
// live engine.
Engine* g_current = nullptr;
// Accumulator slack: 1/60 s frames add up to whole 0.02 s steps without losing one to rounding.
constexpr double kStepSlack = 1e-9;
} // namespace

// previous_ takes the old g_current before the body replaces it, so engines can nest if the inner
// one is destroyed first.
Engine::Engine(SceneManager::Config config) : scenes_(*this, std::move(config)), previous_(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // The scene goes first: its components may still talk to the engine while they are destroyed.
    scenes_.unload();
    routines_.clear();
    moduleCache_.clear();
    modules_.clear();
    // Done last, so Engine::current() still answers while the scene, routines and modules are torn
    // down.
    g_current = previous_;
}

Engine* Engine::current() { return g_current; }

void Engine::addModule(std::unique_ptr<EngineModule> module) {
    modules_.push_back(std::move(module));
    moduleCache_.clear();
}

// Calls f on the hook's components in key order: the object's number in the high 32 bits, the
// component's place in that object in the low 32. Component 1 of object 3 has the key (3 << 32) +
// 1 and comes before object 4. With startedOnly, components not yet started are passed over.
template <typename F>
void Engine::forEachComponent(Scene& scene, Hook hook, bool startedOnly, const char* name, F&& f) {
    const HookLists& lists = scene.hooks();
    const std::vector<HookLists::Entry>& list = lists.list(hook);
    // Objects made during the walk wait for the next one, and so do components added to the
    // object being visited.
    const std::uint64_t end = HookLists::key(scene.objectsCreated(), 0);
    std::uint64_t version = lists.version();
    std::uint64_t next = 0; // the key after the last one visited
    std::uint64_t object = ~std::uint64_t(0);
    std::size_t objectComponents = 0;
    auto keyLess = [](const HookLists::Entry& e, std::uint64_t key) { return e.key < key; };
    for (std::size_t i = 0;;) {
        if (lists.version() != version) {
            // A hook changed the lists: find the place again.
            version = lists.version();
            // An index means nothing once entries have come or gone, but a key does: the first one
            // not below next is the first component not yet visited.
            i = static_cast<std::size_t>(std::lower_bound(list.begin(), list.end(), next, keyLess) - list.begin());
        }
        if (i >= list.size() || list[i].key >= end) break;
        const HookLists::Entry e = list[i++];
        next = e.key + 1;
        Component& c = *e.component;
        if ((e.key >> 32) != object) {
            object = e.key >> 32;
            objectComponents = c.gameObject().components().size();
        }
        // The count dates from when the walk reached this object: with 2 components then, one
        // added since at place 2 is skipped.
        if ((e.key & 0xffffffffu) >= objectComponents || (startedOnly && !c.started_)) continue;
        detail::callHook(c, name, [&] { f(c); });
    }
}

void Engine::forEachWithHook(Scene& scene, Hook hook, const char* hookName,
                             const std::function<void(Component&)>& call) {
    forEachComponent(scene, hook, false, hookName, call);
}

// Starts the waiting components of one object before going on to the next. Objects made by these
// Starts have keys at or past end and wait for the next call.
void Engine::startPending(Scene& scene) {
    const std::uint64_t end = HookLists::key(scene.objectsCreated(), 0);
    auto keyLess = [](const HookLists::Entry& e, std::uint64_t key) { return e.key < key; };
    std::uint64_t next = 0;
    for (;;) {
        const std::span<const HookLists::Entry> list = scene.hooks().pendingStart(); // Starts change it
        auto it = std::lower_bound(list.begin(), list.end(), next, keyLess);
        if (it == list.end() || it->key >= end) break;
        // Moves on to the next object number, so an object that stays on the list is not visited
        // again and the loop ends.
        next = HookLists::key((it->key >> 32) + 1, 0);
        GameObject& o = it->component->gameObject();
        // Every component of the object that waits, including those its Starts add.
        const Ref<GameObject> alive(&o);
        for (size_t j = 0; j < o.components().size() && alive; ++j) {
            Component& c = *o.components()[j];
            if (c.started_ || !c.enabled()) continue;
            // Set before the call, so a Start that throws or leads back here is not run twice.
            c.started_ = true;
            detail::callHook(c, "Start", [&] { c.Start(); });
        }
        if (alive) o.refreshHooks();
    }
}

void Engine::sendAppEvent(AppEvent event) {
    Log::info("app: " + std::string(appEventName(event)));
    for (const auto& m : modules_) m->appEvent(*this, event);
}

void Engine::runFrame(float realDeltaSeconds) {
    // 1. A scene load asked for last frame.
    scenes_.finishPendingLoad();
    Scene* scene = activeScene();

    time_.frameCount += 1;
    time_.unscaledDeltaTime = realDeltaSeconds;
    time_.realtime += realDeltaSeconds;
    const float scale = gameTimeHeld_ ? 0.0f : time_.timeScale;
    // The cap comes after scaling, so it limits game time: at scale 1 with a cap of 0.1, a 2 s
    // stall moves the game by 0.1 s, while realtime gains the full 2 s.
    const float dt = std::min(realDeltaSeconds * scale, time_.maximumDeltaTime);
    time_.deltaTime = std::max(dt, 0.0f);
    time_.time += time_.deltaTime;

    // 2. Input.
    for (auto& m : modules_) m->pollInput(*this);
    if (!scene) return;

    // 3. Start before the first fixed step or frame.
    startPending(*scene);

    // 4. Fixed steps.
    for (auto& m : modules_) m->beforeFixedSteps(*this, *scene);
    accumulator_ += time_.deltaTime;
    // Frame time is spent in whole steps and the rest carried over. With 1/60 s frames and 0.02 s
    // steps, the first frame runs none, the second reaches 0.0333, runs one and keeps 0.0133; six
    // frames make five steps. A step of 0 would never use the time up, hence the second test.
    while (accumulator_ + kStepSlack >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0.0f) {
        accumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.fixedStepCount += 1;
        forEachComponent(*scene, Hook::FixedUpdate, true, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
        for (auto& m : modules_) m->fixedStep(*this, *scene, time_.fixedDeltaTime);
        // Cleared before afterFixedStep, so there Time::deltaTime() gives the frame's value again.
        time_.inFixedStep = false;
        for (auto& m : modules_) m->afterFixedStep(*this, *scene);
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    // How far the frame has got into the next step: 0.005 s left over of a 0.02 s step gives 0.25.
    time_.fixedStepFraction = time_.fixedDeltaTime > 0.0f
        ? static_cast<float>(std::min(1.0, accumulator_ / time_.fixedDeltaTime)) : 0.0f;
    for (auto& m : modules_) m->afterFixedSteps(*this, *scene);

    // 5. UI pointer events.
    for (auto& m : modules_) m->pointerEvents(*this, *scene);

    // 6. Update (objects made during the fixed steps start first).
    startPending(*scene);
    forEachComponent(*scene, Hook::Update, true, "Update", [](Component& c) { c.Update(); });

    // 7. Routines and delayed calls.
    runRoutines();
    runInvokes();

    // 8. Animators and their IK pass.
    for (auto& m : modules_) m->animate(*this, *scene);

    // 9. LateUpdate.
    forEachComponent(*scene, Hook::LateUpdate, true, "LateUpdate", [](Component& c) { c.LateUpdate(); });

    // 10. Destruction.
    scene->flushDestroyed(time_.time);

    // 11. Render, then the immediate GUI.
    for (auto& m : modules_) m->render(*this, *scene);
    forEachComponent(*scene, Hook::OnGUI, true, "OnGUI", [](Component& c) { c.OnGUI(); });
    for (auto& m : modules_) m->afterGUI(*this, *scene);
}

namespace {
// Rethrows an exception kept in the promise inside callHook, so it is treated like one thrown by a
// hook. Returns whether the routine has more to run.
bool resumeRoutine(Component& owner, Routine& routine) {
    Routine::Handle h = routine.handle();
    detail::callHook(owner, "routine", [&] {
        h.resume();
        if (h.promise().error) {
            auto error = std::exchange(h.promise().error, nullptr);
            std::rethrow_exception(error);
        }
    });
    return !h.done();
}
} // namespace

void Engine::startRoutine(Component& owner, Routine routine) {
    if (routine.done()) return;
    // The first stretch runs at once, inside the caller; only a routine that then waits is stored.
    if (!resumeRoutine(owner, routine)) return;
    routines_.push_back({Ref<Component>(&owner), std::move(routine)});
}

void Engine::stopRoutines(const Component& owner) {
    std::erase_if(routines_, [&](const RunningRoutine& r) { return r.owner.get() == &owner; });
}

void Engine::runRoutines() {
    if (time_.timeScale == 0.0f || gameTimeHeld_) return;
    // Index loop: routines started while resuming are appended and wait their turn.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Component* owner = routines_[i].owner.get();
        if (!owner) continue;
        auto& promise = routines_[i].routine.handle().promise();
        // Both must be reached: the frame number keeps even a wait of 0 s from resuming twice in
        // one frame.
        if (time_.frameCount < promise.wakeFrame || time_.time + kStepSlack < promise.wakeTime) continue;
        // A disabled component on an active object keeps its routines running; those of an
        // inactive object wait rather than end.
        if (!owner->isActiveAndEnabled() && !owner->gameObject().activeInHierarchy()) continue;
        Routine routine = std::move(routines_[i].routine);
        const bool alive = resumeRoutine(*owner, routine);
        routines_[i].routine = std::move(routine);
        if (!alive) routines_[i].owner.reset();
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.owner || r.routine.done(); });
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Engine* engine = Engine::current();
    const TimeState& t = engine->time();
    // At frame 10 and time 2.0, a wait of 0.5 s sets frame 11 and time 2.5; a negative wait counts
    // as 0.
    h.promise().wakeFrame = t.frameCount + 1;
    h.promise().wakeTime = (t.inFixedStep ? t.fixedTime : t.time) + std::max(seconds, 0.0f);
}

void Engine::invokeLater(Component& owner, std::string operation, float seconds) {
    invokes_.push_back({Ref<Component>(&owner), std::move(operation), time_.time + std::max(seconds, 0.0f)});
}

void Engine::cancelInvokes(const Component& owner) {
    std::erase_if(invokes_, [&](const DelayedCall& d) { return d.owner.get() == &owner; });
}

bool Engine::isInvoking(const Component& owner, const std::string& operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const DelayedCall& d) {
        return d.owner.get() == &owner && d.operation == operation;
    });
}

void Engine::runInvokes() {
    if (time_.timeScale == 0.0f || gameTimeHeld_) return;
    // Due calls leave invokes_ before any of them runs, so a call that an operation schedules
    // waits for a later frame, even with no delay.
    std::vector<DelayedCall> due;
    std::erase_if(invokes_, [&](DelayedCall& d) {
        if (!d.owner) return true;
        if (d.due > time_.time + kStepSlack) return false;
        due.push_back(std::move(d));
        return true;
    });
    // A call due at 1.01 runs before one due at 1.02 that was scheduled earlier; equal times keep
    // their scheduling order.
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
    for (DelayedCall& d : due) {
        Component* owner = d.owner.get();
        if (!owner) continue;
        const TypeInfo* info = owner->typeInfo();
        const OperationInfo* op = info ? info->operation(d.operation) : nullptr;
        if (!op) {
            Log::error("Invoke: " + owner->typeName() + " has no operation '" + d.operation + "'");
            continue;
        }
        detail::callHook(*owner, d.operation.c_str(), [&] { op->call(*owner, std::nullopt); });
    }
}

// Finds the object, component and operation by name; a lookup that fails logs which one and
// returns false. An exception from the operation is reported and also gives false, so true means
// it ran to its end.
bool Engine::callOperation(const std::string& objectName, const std::string& componentType,
                           const std::string& operation, const std::optional<std::string>& argument) {
    Scene* scene = activeScene();
    GameObject* object = scene ? scene->Find(objectName) : nullptr;
    if (!object) {
        Log::error("call: no active object named '" + objectName + "'");
        return false;
    }
    Component* component = object->GetComponent(componentType);
    if (!component) {
        Log::error("call: '" + objectName + "' has no " + componentType + " component");
        return false;
    }
    const OperationInfo* op = component->typeInfo()->operation(operation);
    if (!op) {
        Log::error("call: " + componentType + " has no operation '" + operation + "'");
        return false;
    }
    bool ok = true;
    try {
        op->call(*component, argument);
    } catch (const std::exception& e) {
        detail::reportHookFailure(*component, operation.c_str(), e);
        ok = false;
    }
    return ok;
}

// Behaviour's routines and delayed calls live in the engine.
void Behaviour::StartCoroutine(Routine routine) { Engine::current()->startRoutine(*this, std::move(routine)); }
void Behaviour::StopAllCoroutines() { Engine::current()->stopRoutines(*this); }
void Behaviour::Invoke(const std::string& operation, float seconds) {
    Engine::current()->invokeLater(*this, operation, seconds);
}
void Behaviour::CancelInvoke() { Engine::current()->cancelInvokes(*this); }
bool Behaviour::IsInvoking(const std::string& operation) const {
    return Engine::current()->isInvoking(*this, operation);
}

// Time facade.
float Time::deltaTime() {
    // A hook run in a fixed step thus moves by the step, say 0.02 s, however long the frame was.
    const TimeState& t = Engine::current()->time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current()->time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::current()->time().fixedDeltaTime; }
double Time::timeAsDouble() {
    const TimeState& t = Engine::current()->time();
    return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::current()->time().realtime); }
float Time::timeScale() { return Engine::current()->time().timeScale; }
void Time::setTimeScale(float scale) {
    float& current = Engine::current()->time().timeScale;
    // Negative scales become 0, which also halts routines and delayed calls, as both passes test
    // for it.
    scale = std::max(scale, 0.0f);
    // Pausing and resuming show in the log, so a recorded run can be followed step by step.
    if (scale != current) Log::info("time scale " + std::to_string(scale).substr(0, 4));
    current = scale;
}
long long Time::frameCount() { return Engine::current()->time().frameCount; }
long long Time::fixedStepCount() { return Engine::current()->time().fixedStepCount; }

} // namespace platform
