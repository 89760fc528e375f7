// parseJsonText: the one JSON reader for every content and settings file. Any
// failure of the text itself (bad syntax, a number no double can hold such as
// 1e400, ...) comes out as a ContentError naming the file and the JSON path at
// which the reader stopped, so no library exception escapes to the caller.
#pragma once

#include "platform/core/content_error.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace platform {

nlohmann::json parseJsonText(std::string_view text, const std::string& fileLabel);

} // namespace platform
