// The diagnostic log; see log.h.
#include "platform/core/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace platform {
namespace {

// Sends each line to every open capture, to stderr while the echo is on, and to the log file if
// one is set. info, warning and error all go through write. The shared state sits in
// function-local statics, each built on first use, so logging works even during static
// initialisation. A failed flush sets a flag that stays set until the next setFile.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}

std::unique_ptr<std::ofstream>& logFile() {
    static std::unique_ptr<std::ofstream> file;
    return file;
}

bool& fileWriteFailed() {
    static bool failed = false;
    return failed;
}

bool& echo() {
    static bool on = true;
    return on;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

} // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
    if (echo()) std::cerr << prefix(level) << text << '\n';
    if (auto& f = logFile()) {
        *f << prefix(level) << text << '\n';
        // A full disk shows here; the run reports it at its end (fileFailed).
        if (!f->flush()) fileWriteFailed() = true;
    }
}

bool Log::fileFailed() {
    if (auto& f = logFile(); f && !f->flush()) fileWriteFailed() = true;
    return fileWriteFailed();
}

bool Log::setFile(const std::string& path) {
    // The old file is closed before the new one is opened, so a failed open leaves no log file at
    // all, and the same path can be opened afresh.
    logFile().reset();
    fileWriteFailed() = false;
    if (path.empty()) return true;
    // Each run writes its own log: the file starts empty, as a reader of one run expects.
    auto file = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file) return false;
    logFile() = std::move(file);
    return true;
}

void Log::setEcho(bool on) { echo() = on; }

// The list holds plain addresses, which is why a capture cannot be copied and must remove itself
// when destroyed.
LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(captures(), this); }

// Captured text has no level prefix, so searching for "warning: " does not find a line by its
// level; use count for that.
bool LogCapture::contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

int LogCapture::count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

} // namespace platform
