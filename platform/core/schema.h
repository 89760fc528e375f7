// The scene format as data: every registered component type with its fields (the value's
// form, unit and range) and operations, and the keys of an object and of a component. What
// `velocore --schema` prints; the content generators check every object they write against
// it, so a mistyped field fails where it was made rather than at load.
#pragma once

#include <nlohmann/json.hpp>

namespace platform {

nlohmann::json sceneSchema();

} // namespace platform
