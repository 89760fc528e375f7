// ButtonCall: one operation a button calls when clicked, as scene data writes it:
//     {"object": "PauseMenu", "call": "PauseM.RestartScene", "arg": 1}
// The object is found by name when the click happens (it may be made after the scene
// loads); the component type and its operation must exist when the scene loads, and
// the argument must suit the operation, or the scene is refused.
#pragma once

#include "platform/core/type_registry.h"

#include <optional>
#include <string>

namespace platform {

struct ButtonCall {
    std::string object;
    std::string component;
    std::string operation;
    std::optional<std::string> argument;

    // Calls it on the running engine; false (with a log line) when the object or its
    // component is missing.
    bool invoke() const;
};

template <> struct FieldCodec<ButtonCall> {
    static Json schema() { return {{"type", "call"}, {"doc", "{\"object\": \"Name\", \"call\": \"Type.Operation\", \"arg\": ...}"}}; }
    static void read(const Json& j, ButtonCall& v, LoadContext& ctx);
    static void remap(ButtonCall&, const RefRemap&) {}
    static Json write(const ButtonCall& v);
};

} // namespace platform
