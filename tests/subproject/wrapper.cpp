// Reads the game's scene list through its content reader and prints how many scenes it holds.
#include "platform/core/content_reader.h"

#include <nlohmann/json.hpp>

#include <cstdio>

int main() {
    const auto list = nlohmann::json::parse(platform::ContentReader::read(platform::ContentReader::defaultRoot() / "build.json"));
    std::printf("scenes: %zu\n", list.at("scenes").size());
    return list.at("scenes").empty() ? 1 : 0;
}
