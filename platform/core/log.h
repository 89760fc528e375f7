// The diagnostic log: information, warning and error lines. Lines go to stderr
// (or a file) and to any capture a test has opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Lines also go to this file (appended) when set; empty path turns it off.
    // False (and no file) when the file cannot be opened for writing.
    static bool setFile(const std::string& path);
    // True when a line could not be written to the log file since setFile (a full disk).
    static bool fileFailed();
    // Silences the stderr echo (the capture and the file still get every line).
    static void setEcho(bool on);
};

// Collects every line written while it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

} // namespace platform
