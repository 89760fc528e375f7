// RecordingHeader: the first line of a recorded run (`velocore --record FILE`): which
// game made it (version and a hash of the executable), a hash of the content folder, the
// scene, the bike and the screen size. A recording replays bit for bit only on the game
// that made it, so main() refuses one whose header names another.
//     # velocore recording: version=0.1.0 build=3f2a...  content=9be1... scene=kestra_JS bike=SportBike size=1280x720
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct RecordingHeader {
    static constexpr std::string_view prefix = "# velocore recording:";

    std::string version; // the game's version
    std::string build;   // hash of the executable that ran
    std::string content; // hash of the content folder
    std::string scene;
    std::string bike;
    int width = 0, height = 0; // screen pixels

    // The header of this game as it runs now (scene, bike and size left empty).
    static RecordingHeader ofThisGame(const std::filesystem::path& contentDir);

    std::string format() const;
    // The header on the first line of `text`; nothing when the text is no recording.
    // Throws std::runtime_error for a first line that starts like a header but is broken.
    static std::optional<RecordingHeader> read(std::string_view text);
    // Why a recording with this header cannot replay on `game`, or nothing when it can.
    std::optional<std::string> mismatch(const RecordingHeader& game) const;

    // FNV-1a over every file of the folder: relative paths in order and their bytes.
    static std::string hashFolder(const std::filesystem::path& folder);
    static std::string hashFile(const std::filesystem::path& file);
};
