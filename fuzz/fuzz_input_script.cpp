// Any text as an input script: it parses, or is refused as an InputScriptError naming a
// line; a script that parses then plays through a few seconds of frames.
#include "platform/input/scripted_input.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        platform::ScriptedInput script = platform::ScriptedInput::parse(text, "fuzz.txt");
        platform::RawInputState state;
        for (int frame = 0; frame < 300; ++frame) {
            script.poll(frame / 60.0, state);
            (void)script.takeCalls();
        }
    } catch (const platform::InputScriptError&) {
    }
    return 0;
}
