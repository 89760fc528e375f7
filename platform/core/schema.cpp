/*
 * Describes the scene file format as one JSON value. The component part comes from the type
 * registry: each creatable type gives its fields, with form, unit and range, and its operations,
 * with their argument. The keys of objects and of components are written out by hand, so they must
 * be kept in step with the loader. The value is built afresh on each call and covers the types
 * registered by then.
 */
#include "platform/core/schema.h"

#include "platform/core/type_registry.h"

namespace platform {
namespace {

// minExcluded appears only when set: min 0, max 5 with it means above 0 and up to 5.
Json rangeJson(const ValueRange& range) {
    Json out{{"min", range.min}, {"max", range.max}};
    if (range.minExcluded) out["minExcluded"] = true;
    return out;
}

const char* argumentName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "integer";
    case ArgKind::Float: return "number";
    case ArgKind::String: return "text";
    }
    return "none";
}

// The keys the scene loader reads on every object, in the same forms as the fields'.
Json objectKeys() {
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string, hence the double braces around a single key.
    return {
        {"name", {{"type", "text"}}},
        {"tag", {{"type", "text"}}},
        {"layer", {{"type", "integer"}, {"range", {{"min", 0}, {"max", 31}}}}},
        {"active", {{"type", "bool"}}},
        {"position", {{"type", "vector"}, {"size", 3}, {"unit", "m"}, {"doc", "local, in the parent's space"}}},
        {"rotation", {{"type", "vector"}, {"size", 3}, {"unit", "deg"}, {"doc", "local Euler angles [x, y, z]"}}},
        {"scale", {{"type", "vector"}, {"size", 3}}},
        {"components", {{"type", "list"}, {"of", {{"type", "component"}}}}},
        {"children", {{"type", "list"}, {"of", {{"type", "object"}}}}},
        {"doc", {{"type", "any"}, {"doc", "for people; the game does not read it"}}},
    };
}

} // namespace

Json sceneSchema() {
    Json components = Json::object();
    const TypeRegistry& registry = TypeRegistry::instance();
    // Json objects keep their keys sorted, so the order of registration does not show in the
    // result.
    for (const std::string& name : registry.names()) {
        const TypeInfo* type = registry.find(name);
        if (!type || !type->create) continue; // not something a scene file can name
        // An explicit object, so that a type without fields shows {} and not null.
        Json fields = Json::object();
        for (const FieldInfo& f : type->fields) {
            Json field = f.schema.is_null() ? Json{{"type", "any"}} : f.schema;
            if (!f.unit.empty()) field["unit"] = f.unit;
            if (f.range) field["range"] = rangeJson(*f.range);
            fields[f.name] = std::move(field);
        }
        Json operations = Json::object();
        for (const OperationInfo& op : type->operations) {
            Json entry{{"argument", argumentName(op.argument)}};
            // A range is written only when it narrows anyFloat at either end; text and
            // argument-free operations have none.
            if ((op.argument == ArgKind::Int || op.argument == ArgKind::Float) &&
                (op.range.min != anyFloat.min || op.range.max != anyFloat.max)) {
                entry["range"] = rangeJson(op.range);
            }
            operations[op.name] = std::move(entry);
        }
        components[name] = {{"fields", std::move(fields)}, {"operations", std::move(operations)}};
    }
    return {
        {"doc", "The scene format: a scene file is {\"objects\": [object, ...]} (with \"doc\" and \"generated\" "
                "for people), a template file {\"root\": object}. A component is {\"type\": NAME, \"enabled\": "
                "bool, \"doc\": ..., FIELD: VALUE, ...} with the fields its type lists here. Units: m, kg, s, deg; "
                "a range is [min, max], (min, max] where minExcluded."},
        {"object", objectKeys()},
        {"componentKeys", {{"type", {{"type", "text"}}}, {"enabled", {{"type", "bool"}}}, {"doc", {{"type", "any"}}}}},
        {"components", std::move(components)},
    };
}

} // namespace platform
