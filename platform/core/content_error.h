// ContentError: a scene or template file that cannot be used, with the file,
// the JSON path of the bad value and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, std::string expected)
        : std::runtime_error(file + ": at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + expected),
          file_(std::move(file)), jsonPath_(std::move(jsonPath)), expected_(std::move(expected)) {}

    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& expected() const { return expected_; }

private:
    std::string file_;
    std::string jsonPath_;
    std::string expected_;
};

} // namespace platform
