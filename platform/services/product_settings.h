// ProductSettings: the fixed texts of the product in content/product.json: the package
// identifier the platform reports for the running application and the store links of the
// menus. Read once per content folder; other keys in the file
// belong to other parts of the game and are left alone here.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct ProductSettings {
    std::string packageIdentifier; // "com.maker.game"
    std::string rateLink;          // the store's app-details link; the package identifier is appended
    std::string moreGamesLink;     // the maker's developer page in the store

    // Throws ContentError (file, JSON path, what was expected) for a bad file; a missing
    // file is a ContentError too, since a shipped game always has one.
    static ProductSettings load(const std::filesystem::path& file);

    // The running engine's content/product.json, read on first use. A bad or missing file
    // is logged once and reads as empty texts.
    static const ProductSettings& current();
    // Replaces what current() returns (the command line reads the file up front).
    static void use(ProductSettings settings);
};

} // namespace platform
