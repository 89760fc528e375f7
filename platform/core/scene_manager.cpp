// Scene list and scene loads; see scene_manager.h.
#include "platform/core/scene_manager.h"

#include <stdexcept>
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"
#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_loader.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// A name's place in the array is its build index, so the order in build.json matters and entry 0
// is the first scene. A bad entry is reported by its JSON pointer: a number in third place gives
// "/scenes/2".
std::vector<std::string> readBuildList(const std::filesystem::path& file) {
    const nlohmann::json j = parseJsonText(ContentReader::read(file), file.string());
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        throw ContentError(file.string(), "", "expected {\"scenes\": [\"name\", ...]}");
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        if (!j["scenes"][i].is_string()) {
            throw ContentError(file.string(), "/scenes/" + std::to_string(i), "expected a scene name");
        }
        names.push_back(j["scenes"][i].get<std::string>());
    }
    return names;
}

} // namespace

SceneManager::SceneManager(Engine& engine, Config config) : engine_(engine) {
    // The folder is settled first because the list is read from it. A malformed list throws
    // ContentError out of the constructor, so no manager exists without a list that was read
    // whole.
    contentDir_ = config.contentDir.empty() ? ContentReader::defaultRoot() : config.contentDir;
    buildList_ = readBuildList(contentDir_ / "build.json");
}

// Defined here, where Scene is a complete type: the header only declares Scene, and unique_ptr
// needs the full type to delete it. The modules' sceneUnloading is not called on this path, only
// through replaceScene.
SceneManager::~SceneManager() = default;

std::optional<int> SceneManager::indexOf(const std::string& sceneName) const {
    // The first match wins, so a name listed twice resolves to the lower index.
    for (size_t i = 0; i < buildList_.size(); ++i) {
        if (buildList_[i] == sceneName) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<int> SceneManager::resolve(const std::string& nameOrIndex) const {
    // Names go before numbers: a scene named "3" is found even when index 3 is another scene.
    if (auto byName = indexOf(nameOrIndex)) return byName;
    if (nameOrIndex.empty() || nameOrIndex.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Only digits get this far. strtol stops at the largest long on overflow, so a huge number
    // fails the range check below, and "007" gives 7.
    const long index = std::strtol(nameOrIndex.c_str(), nullptr, 10);
    if (index < 0 || index >= static_cast<long>(buildList_.size())) return std::nullopt;
    return static_cast<int>(index);
}

void SceneManager::LoadScene(int buildIndex) {
    // Thrown, not only logged: the caller's operation has failed, and a script or button that
    // asked for it hears so like any failed call (the frame loop logs it at the hook).
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        throw std::out_of_range("LoadScene: no scene with build index " + std::to_string(buildIndex) +
                                " (the build list has " + std::to_string(buildList_.size()) + ")");
    }
    // There is one slot for requests, so a later one replaces an earlier one that has not been
    // completed.
    pending_ = buildIndex;
}

void SceneManager::LoadScene(const std::string& sceneName) {
    if (auto index = indexOf(sceneName)) {
        pending_ = *index;
    } else {
        throw std::out_of_range("LoadScene: no scene named '" + sceneName + "' in the build list");
    }
}

int SceneManager::activeSceneBuildIndex() const { return active_ ? active_->buildIndex() : -1; }

bool SceneManager::finishPendingLoad() {
    if (!pending_) return true;
    const int index = *pending_;
    // Cleared before the load, so that a failing scene is not tried again on each call, and a
    // request made while the new scene starts is kept for the next call.
    pending_.reset();
    try {
        loadNow(index);
        return true;
    } catch (const ContentError& e) {
        Log::error(std::string("scene not loaded: ") + e.what());
        // A scene refused while it woke has already replaced the old one: fall back to the
        // main menu rather than leave a half-built level running.
        if (active_ && active_->limitReached()) {
            replaceScene(nullptr);
            // Scene 0 is not asked for again when it was the one refused, or it could fail the
            // same way without end. Otherwise this replaces any request the refused scene made.
            if (index != 0 && !buildList_.empty()) pending_ = 0;
        }
        return false;
    }
}

void SceneManager::loadNow(int buildIndex) {
    const std::string& name = buildList_.at(static_cast<size_t>(buildIndex));
    const std::filesystem::path file = contentDir_ / "scenes" / (name + ".json");
    const std::string tooMany = "expected a scene of at most " + std::to_string(Scene::maxObjects) +
                                " objects, with what it spawns as it starts";
    // Built completely before the old scene goes, so a bad file changes nothing.
    std::unique_ptr<Scene> next;
    try {
        next = SceneLoader::loadFile(file, name, buildIndex, contentDir_);
    } catch (const SceneLimitError&) {
        throw ContentError(file.string(), "", tooMany);
    }
    replaceScene(std::move(next));
    // start() has run by now, and what it spawned counts too. The throw leaves the refused scene
    // active; finishPendingLoad clears it, and a direct caller must do so itself.
    if (active_ && active_->limitReached()) throw ContentError(file.string(), "", tooMany);
}

void SceneManager::replaceScene(std::unique_ptr<Scene> next) {
    if (active_) {
        // The modules hear of the unloading while the old scene is still whole, and it is
        // destroyed before the new one becomes active.
        for (auto& m : engine_.modules()) m->sceneUnloading(engine_, *active_);
        active_.reset();
    }
    active_ = std::move(next);
    if (!active_) return;
    // The new scene is already active here, so activeScene() returns it to the modules and to
    // whatever runs in start(), which comes after the modules know the scene.
    for (auto& m : engine_.modules()) m->sceneLoaded(engine_, *active_);
    active_->start();
}

// The scene must not be null, as the result is dereferenced. A pending request is kept and will
// replace this scene when it completes.
Scene& SceneManager::setActiveScene(std::unique_ptr<Scene> scene) {
    replaceScene(std::move(scene));
    return *active_;
}

Scene& SceneManager::createEmptyScene(const std::string& name, int buildIndex) {
    return setActiveScene(std::make_unique<Scene>(name, buildIndex));
}

} // namespace platform
