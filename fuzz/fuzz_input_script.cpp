// Any text as an input script: it parses, or is refused as an InputScriptError naming a
// line. A script that parses plays through a few seconds of frames, and what it hands the
// game is in range: pointer positions finite and within the pixels the reader allows, axis
// overrides in -1 .. 1, and each call's argument either refused by the operation-argument
// parser or a finite number (as a float or an int operation would read it).
#include "platform/core/type_registry.h"
#include "platform/input/scripted_input.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace {

void checkArgument(const std::optional<std::string>& argument) {
    try {
        if (!std::isfinite(platform::parseFloatArgument(argument))) __builtin_trap();
    } catch (const std::invalid_argument&) {
    }
    try {
        (void)platform::parseIntArgument(argument);
    } catch (const std::invalid_argument&) {
    }
}

bool onScreenish(glm::vec2 p) { return std::abs(p.x) <= 1e6f && std::abs(p.y) <= 1e6f; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        platform::ScriptedInput script = platform::ScriptedInput::parse(text, "fuzz.txt");
        platform::RawInputState state;
        for (int frame = 0; frame < 300; ++frame) {
            script.poll(frame / 60.0, state);
            if (!onScreenish(state.pointer.position)) __builtin_trap();
            for (const platform::PointerEvent& e : state.pointerEvents) {
                if (!onScreenish(e.position)) __builtin_trap();
            }
            state.pointerEvents.clear();
            for (const auto& [axis, value] : state.axisOverrides) {
                if (!(value >= -1.0f && value <= 1.0f)) __builtin_trap();
            }
            for (const platform::CallRequest& call : script.takeCalls()) checkArgument(call.argument);
        }
    } catch (const platform::InputScriptError&) {
    }
    return 0;
}
