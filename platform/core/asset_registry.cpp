// Named generated assets; see asset_registry.h.
#include "platform/core/asset_registry.h"

#include <algorithm>

namespace platform {

// Holds a single table of makers and finished assets, guarded by one mutex. Assets are stored
// without their type, so the type_index beside them must match before get may cast back.
AssetRegistry& AssetRegistry::instance() {
    static AssetRegistry registry;
    return registry;
}

void AssetRegistry::addErased(std::string name, std::type_index type,
                              std::function<std::shared_ptr<const void>()> make) {
    std::lock_guard lock(mutex_);
    // Adding a name again replaces its maker and forgets the asset already made; existing holders
    // keep theirs.
    entries_[std::move(name)] = Entry{type, std::move(make), nullptr};
}

std::shared_ptr<const void> AssetRegistry::getErased(std::string_view name, std::type_index type) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(name));
    if (it == entries_.end() || it->second.type != type) return nullptr;
    // The maker runs under the lock, so it must not call the registry itself. An empty result is
    // not remembered.
    if (!it->second.made) it->second.made = it->second.make();
    return it->second.made;
}

bool AssetRegistry::contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return entries_.contains(std::string(name));
}

std::vector<std::string> AssetRegistry::names(std::string_view prefix) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) {
        if (name.starts_with(prefix)) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace platform
