// SettingsStore: persistence across reopen, corrupt-file recovery, atomic writes, and where
// the store lives by default.
#include "platform/services/settings_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Tests a key-value store kept in a JSON file, on a real folder made for each test. Most tests
// write through one SettingsStore or straight to disk, then open another store on the same folder
// and compare what it reads. open() collects the store's warnings in the fixture, so tests can
// check how many problems were reported, and directoryEntries reveals leftover files. The cases
// run from plain round trips to failed writes, leftovers of dead processes, two processes saving
// at once and unreadable files. The parameterised suites inherit the fixture, so each parameter
// starts with an empty folder.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two simultaneous runs apart, and the suite and test names keep
        // tests within one run apart.
        std::string name = "velocore-settings-" + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                           "-" + test->name();
        // Parameterised test names hold '/', which must not become a sub-directory.
        std::replace(name.begin(), name.end(), '/', '_');
        directory = fs::temp_directory_path() / name;
        // Process ids are reused, so a run that was killed may have left a folder of the same
        // name.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    // Each call loads the file afresh, and the warnings of all stores opened in a test add up in
    // one list. The callback holds the fixture's address, so a store must not outlive the test.
    SettingsStore open() {
        return SettingsStore::inDirectory(directory,
                                          [this](std::string message) { warnings.push_back(message); });
    }
    fs::path settingsFile() const { return directory / "settings.json"; }
    void writeFile(const fs::path& file, const std::string& text) {
        // The stream is a temporary, so the text is flushed and the file closed before the next
        // statement opens a store on it. Binary mode keeps the bytes exactly as given.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string readFile(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> directoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        // The order of a directory iterator is unspecified; sorting lets tests compare whole
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path directory;
    std::vector<std::string> warnings;
};

TEST_F(SettingsStoreTest, ValuesSurviveReopen) {
    {
        SettingsStore store = open();
        store.setString("Bike", "SportBike");
        store.setString("Graphics", "2");
        store.setString("Graphics", "1");
        store.setString("Level", "3");
        store.deleteKey("Level");
    }
    SettingsStore reopened = open();
    EXPECT_EQ(reopened.getString("Bike"), "SportBike");
    EXPECT_EQ(reopened.getString("Graphics"), "1");
    EXPECT_FALSE(reopened.hasKey("Level"));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsStoreTest, AbsentKeyReadsEmptyButAnEmptyValueIsStillAKey) {
    SettingsStore store = open();
    EXPECT_EQ(store.getString("Bike"), "");
    EXPECT_FALSE(store.hasKey("Bike"));
    store.setString("Name", "");
    EXPECT_TRUE(store.hasKey("Name"));
    // The first store is still open here, so the value must be on disk as soon as setString
    // returns, not when the store is destroyed.
    EXPECT_TRUE(open().hasKey("Name"));
}

TEST_F(SettingsStoreTest, NothingIsCreatedBeforeTheFirstWrite) {
    const fs::path nested = directory / "data" / "velocore";
    SettingsStore store = SettingsStore::inDirectory(nested);
    EXPECT_FALSE(fs::exists(nested));
    EXPECT_EQ(store.file(), nested / "settings.json");

    // Neither "data" nor "velocore" exists yet, so this write has to create both levels.
    store.setString("Bike", "ChopBike");
    EXPECT_EQ(SettingsStore::inDirectory(nested).getString("Bike"), "ChopBike");
}

TEST_F(SettingsStoreTest, WritesLeaveNoTemporaryFileBehind) {
    SettingsStore store = open();
    for (int i = 0; i < 20; ++i)
        store.setString("Counter", std::to_string(i));
    store.deleteKey("Counter");
    // Deleting the last key leaves the settings file in place, and none of the 21 writes may leave
    // anything beside it.
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, FailedWriteWarnsOnceKeepsTheValueAndLeavesNoTemporaryFile) {
    // A directory where the file should be: the final rename cannot replace it.
    fs::create_directory(settingsFile());
    SettingsStore store = open();
    ASSERT_EQ(warnings.size(), 1u) << "the unreadable path is reported on load";

    store.setString("Bike", "Motocross");
    // This write fails too but adds no warning: one came from loading, one from the first failed
    // write, and the total stays at two.
    store.setString("Graphics", "2");
    EXPECT_EQ(store.getString("Bike"), "Motocross");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("settings.json"), std::string::npos) << warnings[1];
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"settings.json"});
    EXPECT_TRUE(fs::is_directory(settingsFile())) << "never moved aside or removed";
}

// A process id that is certainly gone: a child that has exited and been reaped.
pid_t deadProcessId() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers that the forked copy of the test program would otherwise run.
    // The wait below matters too, because an exited child keeps its process id until it is reaped.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(SettingsStoreTest, TemporariesOfAKilledWriteAreRemovedButNotThoseOfALiveGame) {
    writeFile(settingsFile(), R"({"Bike": "ChopBike"})");
    const std::string dead = std::to_string(deadProcessId());
    // A second game on the same folder, mid-write: this process stands in for it.
    const std::string live = "settings.json.tmp-" + std::to_string(::getppid()) + "-Q7w8E9";
    // The process id in the name decides what is removed, not the content: one leftover is cut off
    // and the other is empty, and both must go.
    writeFile(directory / ("settings.json.tmp-" + dead + "-a1B2c3"), R"({"Bike": "Motoc)");
    writeFile(directory / ("settings.json.tmp-" + dead + "-Zz9yY8"), "");
    // This name carries the parent process's id, which is in use while the test runs, so the file
    // must stay although its JSON is incomplete.
    writeFile(directory / live, R"({"Bike": "Sport)");
    writeFile(directory / "notes.txt", "not ours");
    SettingsStore store = open();
    EXPECT_EQ(store.getString("Bike"), "ChopBike");
    EXPECT_EQ(directoryEntries(), (std::vector<std::string>{"notes.txt", "settings.json", live}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsStoreTest, TwoGamesOnOneFolderBothSave) {
    // Each game's start clears leftovers while the other one writes: neither may lose a write.
    const pid_t child = ::fork();
    if (child == 0) {
        // Assertions made in the child would not reach the parent's test result, so failures are
        // counted here and handed over as the exit status.
        int failures = 0;
        for (int i = 0; i < 200; ++i) {
            SettingsStore other = SettingsStore::inDirectory(directory, [&](std::string) { ++failures; });
            other.setString("Other", std::to_string(i));
        }
        ::_exit(failures == 0 ? 0 : 1);
    }
    for (int i = 0; i < 200; ++i) {
        // Opening a new store on every pass repeats the start-up clearing 200 times, each a chance
        // to collide with a write in the child.
        SettingsStore store = open();
        store.setString("Mine", std::to_string(i));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // WIFEXITED also catches a child that was ended by a signal and so has no exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other game reported a failed save";
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(SettingsStoreTest, AValueOfTheWrongTypeCostsOnlyItsOwnKey) {
    writeFile(settingsFile(), R"({"Bike": "Motocross", "Graphics": 2, "Sound": {"on": true}, "Name": "Ana"})");
    SettingsStore store = open();
    EXPECT_EQ(store.getString("Bike"), "Motocross");
    EXPECT_EQ(store.getString("Name"), "Ana");
    // The number 2 is dropped rather than converted to the text "2".
    EXPECT_FALSE(store.hasKey("Graphics"));
    EXPECT_FALSE(store.hasKey("Sound"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'Graphics'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("'Sound'"), std::string::npos) << warnings[1];
    // The next write keeps the good keys.
    store.setString("Graphics", "1");
    EXPECT_EQ(open().getString("Bike"), "Motocross");
}

TEST_F(SettingsStoreTest, ReloadSeesChangesMadeOnDisk) {
    SettingsStore store = open();
    store.setString("Bike", "SportBike");
    // Written behind the store's back: it still holds "SportBike" in memory until reload, which
    // must replace that value and also pick up the new key.
    writeFile(settingsFile(), R"({"Bike": "ChopBike", "Graphics": "0"})");
    store.reload();
    EXPECT_EQ(store.getString("Bike"), "ChopBike");
    EXPECT_EQ(store.getString("Graphics"), "0");
}

// Text that a careless writer would corrupt.
class SettingsRoundTripTest : public SettingsStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsRoundTripTest, ValueReadsBackAfterReopen) {
    const std::string value = GetParam();
    // Each open() here is a temporary destroyed at the end of its statement, so the value can only
    // come back from the disk.
    open().setString("Value", value);
    EXPECT_EQ(open().getString("Value"), value);
    EXPECT_EQ(nlohmann::json::parse(readFile(settingsFile())).at("Value"), value) << "the file is plain JSON";
}

// Covers characters that JSON must escape, multi-byte UTF-8, text that itself looks like JSON, and
// outer spaces that must not be trimmed.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTripTest,
                         ::testing::Values("say \"hi\"", "back\\slash", "two\nlines\r\n", "tab\there",
                                           "\x01 control",
                                           "Motocross \xE2\x9C\x93 \xC3\xB1 \xE6\x97\xA5\xE6\x9C\xAC",
                                           R"({"looks": ["like", "json"]})", "   padded   "));

// Files that are not settings files, each with a reason they fail.
struct CorruptCase {
    const char* text;
    const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CorruptCase. A failing parameter is then shown by its reason.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.why;
}

class CorruptSettingsTest : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptSettingsTest, MovedAsideBesideEarlierBadCopiesReportedOnceAndStartsEmpty) {
    const CorruptCase& c = GetParam();
    writeFile(settingsFile(), c.text);
    // With this name taken, the new bad copy has to go to "settings.json.bad.1" instead of
    // overwriting the older one.
    writeFile(directory / "settings.json.bad", "an older bad file");

    SettingsStore store = open();
    EXPECT_FALSE(store.hasKey("Bike")) << c.why;
    ASSERT_EQ(warnings.size(), 1u) << c.why;
    EXPECT_NE(warnings[0].find(settingsFile().string()), std::string::npos) << warnings[0];
    EXPECT_FALSE(fs::exists(settingsFile())) << c.why;
    EXPECT_EQ(readFile(directory / "settings.json.bad"), "an older bad file") << c.why;
    EXPECT_EQ(readFile(directory / "settings.json.bad.1"), c.text) << c.why;

    // Reloading finds no file now, so the warning is not repeated, and the store works again.
    store.reload();
    store.setString("Bike", "SportBike");
    EXPECT_EQ(open().getString("Bike"), "SportBike");
    // Still one warning after three loads: the first open, the reload with no file, and the open
    // of the newly written file.
    EXPECT_EQ(warnings.size(), 1u);
}

// The array and the bare string are valid JSON and fail only because the top level must be an
// object. 1e400 is well-formed too, but a double ends near 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptSettingsTest,
    ::testing::Values(CorruptCase{"", "empty file"}, CorruptCase{"{\"Bike\": \"SportB", "cut off mid-write"},
                      CorruptCase{"[\"Bike\", \"SportBike\"]", "an array, not an object"},
                      CorruptCase{"\"SportBike\"", "a bare string"},
                      CorruptCase{"{\"Bike\": \"\xFF\xFE\"}", "invalid UTF-8"},
                      CorruptCase{"{\"Bike\": 1e400}", "a number too large for a double"}));

} // namespace
