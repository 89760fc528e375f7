// Engine: the frame loop and the services every component reaches through the
// static facades (Time, GameObject::Find, SceneManager). One engine is current at
// a time; a test makes its own.
#pragma once

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Component;

class Engine {
public:
    explicit Engine(SceneManager::Config config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    // While held, game time stands still from the next frame on (no fixed steps, dt 0,
    // routines and delayed calls wait), whatever the game's own time scale, which is left as
    // it is; the frame clock and everything on unscaled time go on. For what covers the
    // game from outside it: a full-screen advert.
    void holdGameTime(bool held) { gameTimeHeld_ = held; }
    bool gameTimeHeld() const { return gameTimeHeld_; }
    SceneManager& scenes() { return scenes_; }
    Scene* activeScene() const { return scenes_.activeScene(); }

    void addModule(std::unique_ptr<EngineModule> module);
    // The first module of type T (or derived from it), or null. Looked up once per type and
    // kept until a module is added, so a facade may ask for its module on every call.
    template <typename T> T* module() const {
        const std::size_t slot = moduleSlot<T>();
        if (slot >= moduleCache_.size()) moduleCache_.resize(slot + 1, kNotLookedUp);
        EngineModule*& cached = moduleCache_[slot];
        if (cached == kNotLookedUp) {
            cached = nullptr;
            for (const auto& m : modules_) {
                if (dynamic_cast<T*>(m.get())) {
                    cached = m.get();
                    break;
                }
            }
        }
        return static_cast<T*>(cached);
    }
    const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }

    // One pass of the loop with this much real time since the last frame.
    void runFrame(float realDeltaSeconds);
    // Tells every module, in order, that the app's life changed (one log line).
    void sendAppEvent(AppEvent event);

    // Routines and delayed calls (reached through Behaviour).
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void invokeLater(Component& owner, std::string operation, float seconds);
    void cancelInvokes(const Component& owner);
    bool isInvoking(const Component& owner, const std::string& operation) const;

    // Calls a registered operation by object name, component type and operation name
    // (input-script `call` lines, UI buttons). Failures are logged, not thrown.
    bool callOperation(const std::string& objectName, const std::string& componentType,
                       const std::string& operation, const std::optional<std::string>& argument);

    // Calls `call` on each component of the scene that overrides `hook` and is active and
    // enabled, in frame order (for modules: pointer events, the IK pass). A failure is logged
    // under `hookName` and the walk goes on.
    void forEachWithHook(Scene& scene, Hook hook, const char* hookName, const std::function<void(Component&)>& call);

private:
    template <typename F> void forEachComponent(Scene& scene, Hook hook, bool startedOnly, const char* name, F&& f);
    void startPending(Scene& scene);
    void runRoutines();
    void runInvokes();

    TimeState time_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    // module<T>() answers by a small number per type T.
    static inline EngineModule* const kNotLookedUp = reinterpret_cast<EngineModule*>(std::uintptr_t(1));
    static inline std::size_t moduleSlots_ = 0;
    template <typename T> static std::size_t moduleSlot() {
        static const std::size_t slot = moduleSlots_++;
        return slot;
    }
    mutable std::vector<EngineModule*> moduleCache_;
    double accumulator_ = 0.0;
    bool gameTimeHeld_ = false;

    struct RunningRoutine {
        Ref<Component> owner;
        Routine routine;
    };
    std::vector<RunningRoutine> routines_;
    struct DelayedCall {
        Ref<Component> owner;
        std::string operation;
        double due;
    };
    std::vector<DelayedCall> invokes_;
    Engine* previous_ = nullptr;
};

} // namespace platform
