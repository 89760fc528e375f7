// StartTarget: one thing the start screen lets the player tap, as the menu scene writes it:
//     {"object": "bikeSport", "scene": "kestra_JS", "bike": "SportBike"}
// A tap on the object (or on a collider under it that carries its name) loads the scene; a
// bike is stored as the player's choice first, and null keeps the stored one. The menu's
// generator writes one for each level the level list offers on the start screen.
#pragma once

#include "platform/core/type_registry.h"

#include <string>

struct StartTarget {
    std::string object;
    std::string scene;
    std::string bike; // empty: the stored bike stays
};

template <> struct platform::FieldCodec<StartTarget> {
    static void read(const Json& j, StartTarget& v, LoadContext& ctx);
    static void remap(StartTarget&, const RefRemap&) {}
    static Json write(const StartTarget& v);
    static Json schema() {
        return {{"type", "record"},
                {"fields", {{"object", {{"type", "text"}}}, {"scene", {{"type", "text"}}},
                            {"bike", {{"type", "text"}, {"nullable", true}}}}},
                {"required", {"object", "scene"}}};
    }
};
