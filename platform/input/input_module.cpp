// InputModule and the static input facade; see input_module.h.
#include "platform/input/input_module.h"

#include "platform/core/engine.h"

namespace platform {

InputModule::InputModule(std::unique_ptr<InputBackend> backend) : input_(std::move(backend)) {}
InputModule::~InputModule() = default;

// The facade's frame must begin before the queues are emptied: a scripted back end fills them
// while it is polled, so calls and app events that are due run in this same frame.
void InputModule::pollInput(Engine& engine) {
    const TimeState& t = engine.time();
    // Axes ramp with real frame time so a paused game still reads the keys.
    input_.beginFrame(t.realtime, t.unscaledDeltaTime);
    for (const CallRequest& call : input_.takeCalls()) {
        // A failed call is only counted; the calls after it still run.
        if (!engine.callOperation(call.object, call.component, call.operation, call.argument)) ++failedCalls_;
    }
    // A window's back end turns these into the system's own events instead and hands none out.
    for (const AppEvent event : input_.takeAppEvents()) engine.sendAppEvent(event);
}

int failedScriptCalls(Engine& engine) {
    InputModule* module = engine.module<InputModule>();
    return module ? module->failedCalls() : 0;
}

// The reference is taken before the module is moved away. Moving the unique_ptr hands over the
// pointer and leaves the module where it is, so the reference stays good for as long as the module
// lives.
Input& installInput(Engine& engine, std::unique_ptr<InputBackend> backend) {
    auto module = std::make_unique<InputModule>(std::move(backend));
    Input& input = module->input();
    engine.addModule(std::move(module));
    return input;
}

// Null when there is no current engine or it has no input module. It is looked up on every call,
// so nothing stale is kept when the engine changes.
Input* Input::current() {
    Engine* engine = Engine::current();
    InputModule* module = engine ? engine->module<InputModule>() : nullptr;
    return module ? &module->input() : nullptr;
}

// Like the other static readers below, this gives the value at rest when there is no facade: 0
// here, false for keys and buttons, the origin for the mouse.
float Input::GetAxis(std::string_view name) {
    Input* in = current();
    return in ? in->getAxis(name) : 0.0f;
}
bool Input::GetKey(KeyCode key) {
    Input* in = current();
    return in && in->getKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    Input* in = current();
    return in && in->getKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    Input* in = current();
    return in && in->getKeyUp(key);
}
bool Input::GetMouseButton(int button) {
    Input* in = current();
    return in && in->getMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    Input* in = current();
    return in && in->getMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    Input* in = current();
    return in && in->getMouseButtonUp(button);
}
glm::vec2 Input::MousePosition() {
    Input* in = current();
    return in ? in->mousePosition() : glm::vec2(0.0f);
}

} // namespace platform
