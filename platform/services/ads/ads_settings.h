// AdsSettings: the product's ads settings (the "ads" section of content/product.json):
// the game identifier given to the SDK (7 decimal digits), test mode, the provider
// ("local", "none" or "scripted"; `--ads` overrides it), the service's start-up delay,
// the default placement, and how each placement is set up.
#pragma once

#include "platform/services/ads/ads_placement.h"
#include "platform/services/ads/ads_provider.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace platform {

struct AdsSettings {
    std::string gameId = "0000000";
    bool testMode = false;
    std::string provider = "local";
    float initializeAfter = 1.0f; // seconds from the first initialisation call until initialised
    std::string defaultPlacement;
    std::map<std::string, AdsPlacement> placements;

    // Throws ContentError (file and JSON path) on a bad section; no section: the defaults.
    static AdsSettings read(const Json& product, const std::string& file);
    static AdsSettings load(const std::filesystem::path& productFile);

    // The provider by name; throws std::invalid_argument for an unknown name.
    std::unique_ptr<AdsProvider> makeProvider(const std::string& name) const;
};

} // namespace platform
