// Any text as a scene file: it loads, or is refused as a ContentError; nothing else
// (no crash, no other exception, no sanitizer report). Templates it names come from the
// shipped content, so real templates are loaded on the way.
#include "platform/core/core.h"
#include "platform/core/content_error.h"
#include "platform/core/scene_loader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Engine engine;
    static const bool quiet = (platform::Log::setEcho(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        platform::SceneLoader::loadText(text, "fuzz.json", "fuzz", -1, engine.scenes().contentDir());
    } catch (const platform::ContentError&) {
    }
    return 0;
}
