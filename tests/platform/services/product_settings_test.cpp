// Product settings: the shipped file reads, a bad file names the file and the JSON path.
#include "platform/core/content_error.h"
#include "platform/services/product_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

TEST(ProductSettingsTest, TheShippedFileHoldsThePackageIdentifierAndBothStoreLinks) {
    const ProductSettings p = ProductSettings::load(fs::path(VELOCORE_CONTENT_DIR) / "product.json");
    EXPECT_EQ(p.packageIdentifier, "com.kestra.velocoreride");
    // Searching backwards from position 0 can match only at the very start, so 0 means the link
    // begins with this text; the checks on moreGamesLink accept their text anywhere.
    EXPECT_EQ(p.rateLink.rfind("market://details?id=", 0), 0u);
    EXPECT_NE(p.moreGamesLink.find("https://"), std::string::npos);
    EXPECT_NE(p.moreGamesLink.find("/store/apps/developer?id="), std::string::npos);
    EXPECT_NE(p.moreGamesLink.find("&hl=en&gl=US"), std::string::npos);
}

TEST(ProductSettingsTest, ABadFileIsRefusedWithTheFileAndTheJsonPath) {
    const fs::path file = fs::temp_directory_path() / ("velocore_product_" + std::to_string(::getpid()) + ".json");
    struct Case {
        const char* text;
        const char* path; // JSON path named in the error
    };
    const Case cases[] = {
        {R"({"rateLink": "market://details?id=", "moreGamesLink": "https://x"})", "/packageIdentifier"},
        {R"({"packageIdentifier": 7, "rateLink": "a:", "moreGamesLink": "b:"})", "/packageIdentifier"},
        {R"({"packageIdentifier": "a", "rateLink": ["a"], "moreGamesLink": "b:"})", "/rateLink"},
        {R"([1, 2])", "/"},
        {R"({"packageIdentifier": )", "/packageIdentifier"}, // cut off where the value should be
        {R"({"packageIdentifier": "a", "rateLink": 1e400, "moreGamesLink": "b:"})", "/rateLink"},
    };
    for (const Case& c : cases) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before load reads it; opening it also truncates what the previous case wrote.
        std::ofstream(file) << c.text;
        try {
            ProductSettings::load(file);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), file.string());
            // An empty path is compared as "/", so the array case passes whether the document root
            // is reported as an empty path or as a slash.
            EXPECT_EQ(e.jsonPath().empty() ? "/" : e.jsonPath(), c.path) << c.text;
        }
    }
    // The file goes first, so the last load meets a path that does not exist and must report that
    // as a ContentError too.
    fs::remove(file);
    EXPECT_THROW(ProductSettings::load(file), ContentError) << "a missing file";
}
