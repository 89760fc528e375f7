// Reflection of component types: each type is registered by name with its
// public fields (set from scene files, re-pointed when a template is copied)
// and its public operations (called by name from buttons and input scripts).
//
// In the class:       VELOCORE_COMPONENT(pro_bike5)
// In its .cpp file:   VELOCORE_REGISTER(pro_bike5)
//                     void pro_bike5::reflect(platform::TypeBuilder<pro_bike5>& t) {
//                         t.field("EngineTorque", &pro_bike5::EngineTorque);
//                         t.operation("ShiftGears", &pro_bike5::ShiftGears);
//                     }
#pragma once

#include "platform/core/component.h"
#include "platform/core/content_error.h"
#include "platform/core/hook.h"
#include "platform/math/checked_number.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

using Json = nlohmann::json;

class GameObject;

// What a field reader needs from the loader: reference lookup and error reporting.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Object at a slash path ("CameraRig/BackCamera"); fails with a ContentError when absent.
    virtual GameObject& resolvePath(const std::string& path) = 0;
    // Root object of a template by name; fails with a ContentError when absent.
    virtual GameObject& resolveTemplate(const std::string& name) = 0;

    [[noreturn]] void fail(const std::string& expected) const { throw ContentError(file, jsonPath, expected); }

    std::string file;
    std::string jsonPath; // JSON pointer of the value being read
};

// Where the copies of a template's objects and components are, by the source's slot.
class RefRemap {
public:
    void add(const Object& source, Object& copy) { map_[source.instanceSlot()] = &copy; }
    Object* find(std::uint32_t slot) const {
        auto it = map_.find(slot);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::uint32_t, Object*> map_;
};

// Reads a field value from JSON and re-points references after a copy.
// Specialise for new field types (see field_codecs.h for the common ones).
template <typename T, typename Enable = void> struct FieldCodec;

// Checks a value just read against its range; specialised beside the codecs.
template <typename T, typename Enable = void> struct RangeCheck;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<void(Component&, const RefRemap&)> remap;
    // The value as the scene dump shows it (the file form where there is one).
    std::function<Json(const Component&)> write;
    // What `velocore --schema` says of the field: the value's form as a scene file writes it
    // (the codec's schema()), its unit and the range its numbers must lie in.
    Json schema;
    std::string unit;
    std::optional<ValueRange> range;
};

// The form of a field's value in a scene file, for the schema: the codec's own description
// ({"type": "number"}, {"type": "vector", "size": 3}, ...) or "any" where it gives none.
template <typename F> Json fieldSchema() {
    if constexpr (requires { FieldCodec<F>::schema(); }) {
        return FieldCodec<F>::schema();
    } else {
        return Json{{"type", "any"}};
    }
}

// A field value for the scene dump: the codec's own form when it has a `write`,
// otherwise a placeholder naming that it is not shown.
template <typename F> Json fieldToJson(const F& value) {
    if constexpr (requires { FieldCodec<F>::write(value); }) {
        return FieldCodec<F>::write(value);
    } else {
        return "(not shown)";
    }
}

enum class ArgKind { None, Int, Float, String };

struct OperationInfo {
    std::string name;
    ArgKind argument = ArgKind::None;
    // The values a number argument may take; an argument outside is refused like a bad one.
    ValueRange range = anyFloat;
    // The argument arrives as text (from a button or a script line) and is parsed by kind with
    // the checked number reader; a bad argument throws std::invalid_argument (NumberError).
    std::function<void(Component&, const std::optional<std::string>&)> call;
    // Throws as `call` would for a bad argument, without calling (a button checks at load).
    void checkArgument(const std::optional<std::string>& arg) const;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Adds what the scene dump shows beyond the fields (a UI rectangle in pixels, ...).
    std::function<void(const Component&, Json&)> dumpExtra;

    const FieldInfo* field(std::string_view fieldName) const;
    const OperationInfo* operation(std::string_view operationName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

float parseFloatArgument(const std::optional<std::string>& arg, const ValueRange& range = anyFloat);
int parseIntArgument(const std::optional<std::string>& arg, const ValueRange& range = anyFloat);

template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename F> TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldCodec<F>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.remap = [member](Component& c, const RefRemap& remap) {
            FieldCodec<F>::remap(static_cast<T&>(c).*member, remap);
        };
        f.write = [member](const Component& c) { return fieldToJson(static_cast<const T&>(c).*member); };
        f.schema = fieldSchema<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A number or vector field whose values are limited to `range`.
    template <typename F> TypeBuilder& field(std::string name, F T::*member, ValueRange range) {
        field(std::move(name), member);
        info_.fields.back().read = [member, range](Component& c, const Json& j, LoadContext& ctx) {
            F value{};
            FieldCodec<F>::read(j, value, ctx);
            RangeCheck<F>::check(value, range, ctx);
            static_cast<T&>(c).*member = value;
        };
        info_.fields.back().range = range;
        return *this;
    }

    // The unit of the field registered last ("m", "kg", "s", "deg", "km/h", "px", ...), for the
    // schema: t.field("dist", &camSwitcher::dist).unit("m");
    TypeBuilder& unit(std::string name) {
        info_.fields.back().unit = std::move(name);
        return *this;
    }

    // A field kept behind a getter/setter pair (engine components with derived state).
    template <typename F, typename Get, typename Set> TypeBuilder& property(std::string name, Get get, Set set) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [get, set](Component& c, const Json& j, LoadContext& ctx) {
            F value = (static_cast<T&>(c).*get)();
            FieldCodec<F>::read(j, value, ctx);
            (static_cast<T&>(c).*set)(value);
        };
        f.remap = [](Component&, const RefRemap&) {};
        f.write = [get](const Component& c) { return fieldToJson<F>((static_cast<const T&>(c).*get)()); };
        f.schema = fieldSchema<F>();
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <typename C> TypeBuilder& operation(std::string name, void (C::*method)()) {
        return add(std::move(name), ArgKind::None,
                   [method](Component& c, const std::optional<std::string>&) { (static_cast<T&>(c).*method)(); });
    }
    // A number operation; `range` limits its argument (every finite value by default).
    template <typename C> TypeBuilder& operation(std::string name, void (C::*method)(int), ValueRange range = anyFloat) {
        return add(std::move(name), ArgKind::Int, [method, range](Component& c, const std::optional<std::string>& a) {
            (static_cast<T&>(c).*method)(parseIntArgument(a, range));
        }, range);
    }
    template <typename C> TypeBuilder& operation(std::string name, void (C::*method)(float), ValueRange range = anyFloat) {
        return add(std::move(name), ArgKind::Float, [method, range](Component& c, const std::optional<std::string>& a) {
            (static_cast<T&>(c).*method)(parseFloatArgument(a, range));
        }, range);
    }
    template <typename C> TypeBuilder& operation(std::string name, void (C::*method)(std::string)) {
        return add(std::move(name), ArgKind::String, [method](Component& c, const std::optional<std::string>& a) {
            (static_cast<T&>(c).*method)(a.value_or(""));
        });
    }

    // What the scene dump shows of this component beyond its fields.
    TypeBuilder& dumpExtra(std::function<void(const T&, Json&)> extra) {
        info_.dumpExtra = [extra](const Component& c, Json& out) { extra(static_cast<const T&>(c), out); };
        return *this;
    }

private:
    TypeBuilder& add(std::string name, ArgKind kind,
                     std::function<void(Component&, const std::optional<std::string>&)> call,
                     ValueRange range = anyFloat) {
        info_.operations.push_back(OperationInfo{std::move(name), kind, range, std::move(call)});
        return *this;
    }

    TypeInfo& info_;
};

template <typename T> bool registerType(const char* name) {
    TypeInfo& info = TypeRegistry::instance().add(name, typeid(T));
    detail::noteHooks(typeid(T), overriddenHooks<T>());
    info.create = [] { return std::make_unique<T>(); };
    info.clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
    TypeBuilder<T> builder(info);
    if constexpr (requires { T::reflect(builder); }) T::reflect(builder);
    return true;
}

} // namespace platform

#define VELOCORE_COMPONENT(T)                                                                                \
public:                                                                                                      \
    static void reflect(::platform::TypeBuilder<T>& type);                                                   \
                                                                                                             \
private:

#define VELOCORE_REGISTER(T) [[maybe_unused]] static const bool velocore_registered_##T = ::platform::registerType<T>(#T);
