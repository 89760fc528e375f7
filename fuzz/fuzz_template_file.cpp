// Any text as a template file, reached the way the game reaches one: a scene refers to it
// by name. It loads, or the scene is refused as a ContentError; nothing else.
#include "platform/core/core.h"
#include "platform/core/content_error.h"
#include "platform/core/scene_loader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Engine engine;
    static const fs::path content = [] {
        platform::Log::setEcho(false);
        const fs::path dir = fs::temp_directory_path() / ("velocore-fuzz-template-" + std::to_string(::getpid()));
        fs::create_directories(dir / "templates");
        // The shipped templates beside it, so a fuzzed one can refer to them.
        for (const auto& entry : fs::directory_iterator(engine.scenes().contentDir() / "templates")) {
            std::error_code ignored;
            fs::create_symlink(entry.path(), dir / "templates" / entry.path().filename(), ignored);
        }
        return dir;
    }();
    {
        std::ofstream out(content / "templates" / "fuzzed.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string scene = R"({"objects": [{"name": "holder", "components": [
        {"type": "GameManager", "sportBike": {"template": "fuzzed"}}]}]})";
    try {
        platform::SceneLoader::loadText(scene, "fuzz.json", "fuzz", -1, content);
    } catch (const platform::ContentError&) {
    }
    return 0;
}
