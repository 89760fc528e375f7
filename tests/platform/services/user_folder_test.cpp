// The user folders: the XDG rules on the desktop, the folders made on demand, and the
// override that --settings-dir and a phone's start-up use.
#include "platform/services/user_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Restores one environment variable when it goes out of scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(UserFolderTest, FollowsXdgThenHome) {
    struct Case {
        const char* xdg; // nullptr: unset
        const char* home;
        const char* data;
        const char* cache;
    };
    const Case cases[] = {
        {"/srv/x", "/home/rider", "/srv/x/velocore", "/srv/x/velocore"},
        {nullptr, "/home/rider", "/home/rider/.local/share/velocore", "/home/rider/.cache/velocore"},
        {"", "/home/rider", "/home/rider/.local/share/velocore", "/home/rider/.cache/velocore"},
        // Relative values would depend on the working directory, so they are ignored.
        {"relative/x", "/home/rider", "/home/rider/.local/share/velocore", "/home/rider/.cache/velocore"},
    };
    for (const Case& c : cases) {
        EnvironmentVariable data("XDG_DATA_HOME", c.xdg);
        EnvironmentVariable cache("XDG_CACHE_HOME", c.xdg);
        EnvironmentVariable home("HOME", c.home);
        const std::string label = std::string("XDG_*_HOME=") + (c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(UserFolder::data(), fs::path(c.data)) << label;
        EXPECT_EQ(UserFolder::cache(), fs::path(c.cache)) << label;
    }
}

TEST(UserFolderTest, OverrideWinsAndFilesGetTheirFolders) {
    const fs::path root = fs::temp_directory_path() / ("velocore-user-folder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    EnvironmentVariable data("XDG_DATA_HOME", "/srv/x");
    UserFolder::setData(root / "data");
    UserFolder::setCache(root / "cache");
    EXPECT_EQ(UserFolder::data(), root / "data");
    const fs::path ghost = UserFolder::dataFile("ghosts/kestra_JS.ghost");
    EXPECT_EQ(ghost, root / "data" / "ghosts" / "kestra_JS.ghost");
    EXPECT_TRUE(fs::is_directory(root / "data" / "ghosts"));
    EXPECT_FALSE(fs::exists(ghost)) << "only the folder is made";
    EXPECT_EQ(UserFolder::cacheFile("shaders/lit.bin"), root / "cache" / "shaders" / "lit.bin");

    // A file where a folder must go: no path, rather than one that cannot be written.
    { std::ofstream(root / "data" / "records"); }
    EXPECT_TRUE(UserFolder::dataFile("records/best.json").empty());

    UserFolder::setData({});
    UserFolder::setCache({});
    EXPECT_EQ(UserFolder::data(), fs::path("/srv/x/velocore"));
    fs::remove_all(root);
}

} // namespace
