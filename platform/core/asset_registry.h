// AssetRegistry: named assets that the program makes itself (synthesised sound clips,
// and whatever else a platform unit generates), so scene and template files can name
// them: {"asset": "clip/engine_idle"}. A unit registers a maker per name from a static
// initialiser; the asset is made on first use and shared from then on.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

// A shared, read-only asset; empty for "none".
template <typename T> using Asset = std::shared_ptr<const T>;

class AssetRegistry {
public:
    static AssetRegistry& instance();

    template <typename T> void add(std::string name, std::function<Asset<T>()> make) {
        addErased(std::move(name), typeid(T), [make = std::move(make)]() -> std::shared_ptr<const void> { return make(); });
    }
    // The asset of that name and type, made now if it was not made yet; empty when there is
    // no such name or the name holds another type.
    template <typename T> Asset<T> get(std::string_view name) {
        return std::static_pointer_cast<const T>(getErased(name, typeid(T)));
    }
    bool contains(std::string_view name) const;
    // Registered names that start with `prefix` ("clip/"), sorted.
    std::vector<std::string> names(std::string_view prefix = {}) const;

private:
    struct Entry {
        std::type_index type = typeid(void);
        std::function<std::shared_ptr<const void>()> make;
        std::shared_ptr<const void> made;
    };
    void addErased(std::string name, std::type_index type, std::function<std::shared_ptr<const void>()> make);
    std::shared_ptr<const void> getErased(std::string_view name, std::type_index type);

    mutable std::mutex mutex_; // scenes load on the game thread; tests may load from several
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace platform
