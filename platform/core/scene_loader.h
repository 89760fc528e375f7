// SceneLoader: builds a scene from its JSON file, with the templates it refers
// to, through the component reflection. Nothing of a bad file reaches the game:
// the scene is only handed over once every object, field and reference is good.
//
// Object: {"name", "tag", "layer", "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "T", "enabled": true, FIELD: VALUE...}],
// "children": [...]}. Scene file: {"objects": [...]}, with "doc" and "generated" (what
// wrote the file) read by people only; template file: {"root": {...}}.
// References: {"ref": "Root/Child"} from the scene's roots, or from the template's
// root inside a template ("." is the root itself); {"template": "name"}.
#pragma once

#include "platform/core/scene.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class SceneLoader {
public:
    static std::unique_ptr<Scene> loadFile(const std::filesystem::path& file, const std::string& sceneName,
                                           int buildIndex, const std::filesystem::path& contentDir);
    // For tests: a scene from text; `fileLabel` names it in errors.
    static std::unique_ptr<Scene> loadText(const std::string& text, const std::string& fileLabel,
                                           const std::string& sceneName, int buildIndex,
                                           const std::filesystem::path& contentDir);
};

} // namespace platform
