// Scene loading facade; see scene_loading.h.
#include "platform/services/scene_loading.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <string>

namespace platform {

// Forwards each call to the scenes of whichever engine is current at that moment and keeps no
// state; with no engine running, a load is logged as an error and dropped, and the index reads as
// -1.
void SceneLoading::LoadScene(int buildIndex) {
    if (Engine* engine = Engine::current()) engine->scenes().LoadScene(buildIndex);
    else Log::error("LoadScene: no engine is running");
}

void SceneLoading::LoadScene(std::string_view sceneName) {
    if (Engine* engine = Engine::current()) engine->scenes().LoadScene(std::string(sceneName));
    else Log::error("LoadScene: no engine is running");
}

int SceneLoading::activeSceneBuildIndex() {
    Engine* engine = Engine::current();
    return engine ? engine->scenes().activeSceneBuildIndex() : -1;
}

} // namespace platform
