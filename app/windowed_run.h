// runWindowed: the game in a window (the default run of `velocore`). Opens the
// window (offscreen when there is no display), puts the SDL input (merged with an
// input script when one is given), the physics and the renderer into the engine,
// prints the controls, then runs frames until the window closes or the frame or
// time limit is reached, and writes the screenshot if one was asked for.
#pragma once

#include "app/run_options.h"
#include "platform/core/engine.h"
#include "platform/input/input_backend.h"

#include <memory>

// Exit status: 0 after a normal end, 1 when the window, the renderer, the scene or the
// screenshot fails (with one line on stderr).
int runWindowed(platform::Engine& engine, const RunOptions& options, std::unique_ptr<platform::InputBackend> script);
