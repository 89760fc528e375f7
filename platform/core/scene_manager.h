// SceneManager: the scene list of content/build.json, the active scene, and
// scene loads, which a caller requests and the next frame completes (the old
// scene destroyed, the new one built). A scene that fails to load leaves the
// current one in place.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Scene;

class SceneManager {
public:
    struct Config {
        // Folder with build.json, scenes/ and templates/; empty = $VELOCORE_CONTENT or the
        // source tree's content folder.
        std::filesystem::path contentDir;
    };

    SceneManager(Engine& engine, Config config);
    ~SceneManager();

    const std::filesystem::path& contentDir() const { return contentDir_; }
    const std::vector<std::string>& buildList() const { return buildList_; }
    std::optional<int> indexOf(const std::string& sceneName) const;
    // "3" or "kestra_JS" to a build index.
    std::optional<int> resolve(const std::string& nameOrIndex) const;

    // Requests: completed at the start of the next frame. Unknown scenes are logged and ignored.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& sceneName);
    bool hasPendingLoad() const { return pending_.has_value(); }

    Scene* activeScene() const { return active_.get(); }
    int activeSceneBuildIndex() const;

    // Frame step 1. Returns false when a requested load failed (the old scene stays).
    bool finishPendingLoad();
    // Loads a build index at once; throws ContentError when its files are bad.
    void loadNow(int buildIndex);
    // Makes `scene` the running scene (tests build scenes in code this way).
    Scene& setActiveScene(std::unique_ptr<Scene> scene);
    Scene& createEmptyScene(const std::string& name, int buildIndex = -1);
    // Destroys the running scene, leaving none.
    void unload() { replaceScene(nullptr); }

private:
    void replaceScene(std::unique_ptr<Scene> next);

    Engine& engine_;
    std::filesystem::path contentDir_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    std::optional<int> pending_;
};

} // namespace platform
