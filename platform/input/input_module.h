// InputModule: puts the input facade into the frame. At frame step 2 it polls
// the back end at the frame clock, then carries out the `call` lines of an input
// script that are due (object, component type, operation by name).
#pragma once

#include "platform/core/engine_module.h"
#include "platform/input/input.h"

#include <memory>

namespace platform {

class InputModule : public EngineModule {
public:
    explicit InputModule(std::unique_ptr<InputBackend> backend);
    ~InputModule() override;

    Input& input() { return input_; }
    void pollInput(Engine& engine) override;
    // Script `call` lines that found no object, component or operation, or whose operation threw.
    int failedCalls() const { return failedCalls_; }

private:
    Input input_;
    int failedCalls_ = 0;
};

// The failed calls of the engine's input module (0 without one).
int failedScriptCalls(Engine& engine);

// Adds the input module to the engine; returns its facade.
Input& installInput(Engine& engine, std::unique_ptr<InputBackend> backend);

} // namespace platform
