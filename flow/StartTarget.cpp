/*
 * Converts a start-screen target to and from JSON. Writing turns an empty bike into null, and
 * reading turns null or a missing bike back into an empty string, so the two directions agree.
 */
#include "flow/StartTarget.h"

#include "platform/core/field_codecs.h"

using namespace platform;

Json FieldCodec<StartTarget>::write(const StartTarget& v) {
    return Json{{"object", v.object}, {"scene", v.scene}, {"bike", v.bike.empty() ? Json(nullptr) : Json(v.bike)}};
}

void FieldCodec<StartTarget>::read(const Json& j, StartTarget& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a target {\"object\": \"Name\", \"scene\": \"scene\", \"bike\": ...}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // The key "doc" is accepted but not stored, so writing the target again drops it.
        if (it.key() != "object" && it.key() != "scene" && it.key() != "bike" && it.key() != "doc") {
            withPath(ctx, it.key(), [&] { ctx.fail("unknown key of a start-screen target (expected object, scene or bike)"); });
        }
    }
    // Filled separately; v is assigned only after all the checks.
    StartTarget target;
    for (const char* key : {"object", "scene"}) {
        if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
            withPath(ctx, key, [&] { ctx.fail("expected a name"); });
        }
    }
    target.object = j["object"].get<std::string>();
    target.scene = j["scene"].get<std::string>();
    if (j.contains("bike") && !j["bike"].is_null()) {
        withPath(ctx, "bike", [&] { FieldCodec<std::string>::read(j["bike"], target.bike, ctx); });
        // An empty string is refused because it would be indistinguishable from null, which keeps
        // the stored bike.
        if (target.bike.empty()) withPath(ctx, "bike", [&] { ctx.fail("expected a bike's stored name or null"); });
    }
    v = std::move(target);
}
