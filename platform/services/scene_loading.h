// SceneLoading: the game's way to change levels. Every load replaces the running scene
// whole (single-scene mode) and completes at the start of the next frame. A build index
// or name that is not in the build list is logged once and ignored: the current scene
// keeps running. Used by the menus, the level zones and the start screen.
#pragma once

#include <string_view>

namespace platform {

class SceneLoading {
public:
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view sceneName);
    // The running scene's index in the build list; -1 without one (or for a scene made in code).
    static int activeSceneBuildIndex();
};

} // namespace platform
