// Field readers for the common field types of scene and template files:
// numbers, flags, text, vectors, rotations (Euler degrees), lists, curves and
// references ({"ref": "path"}, {"template": "name"}, null) and generated assets
// ({"asset": "clip/engine_idle"}, null).
#pragma once

#include "platform/core/asset_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/math/checked_number.h"
#include "platform/math/math_types.h"
#include "platform/math/rotation.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// "root/child/object": the names from the scene root down.
std::string objectPath(const GameObject& object);

// A float as the dump shows it: its shortest decimal form (7 significant digits), not the
// double it widens to (0.3f, not 0.30000001192092896). NaN and infinities show as null.
inline Json dumpNumber(float v) {
    // JSON has no form for NaN or infinity, so they are turned away before the text step; strtod
    // would read "nan" or "inf" straight back as a number.
    if (!std::isfinite(v)) return nullptr;
    char text[32];
    // 0.3f widens to 0.30000001192092896; seven digits give the text "0.3", and strtod returns the
    // double nearest to that. The longest results, such as "-3.402823e+38", take 13 characters, so
    // the buffer has room to spare.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(v));
    return std::strtod(text, nullptr);
}

// Reads element `index` of a JSON array with the JSON path kept up to date. Whatever reads
// inside leaves the path as it found it (a template loaded on the way puts it back), so
// cutting the segment off again restores it, without a copy per element.
template <typename F> void withPath(LoadContext& ctx, const std::string& segment, F&& f) {
    // The old length is enough to undo the change: with the path at "/a", segment "2" makes "/a/2"
    // and the resize cuts it back to "/a". If `f` leaves by an exception the resize is skipped and
    // the path still ends in the failing element, so code that catches and carries on has to put
    // the path back itself.
    const std::size_t saved = ctx.jsonPath.size();
    ctx.jsonPath += '/';
    ctx.jsonPath += segment;
    f();
    ctx.jsonPath.resize(saved);
}

// The pattern the codecs below follow: `read` checks the JSON kind before it takes the value,
// `write` makes the dump form, `remap` redirects references after objects were copied (empty for
// plain values, which hold none), and `schema` describes the accepted form. The readers count on
// `ctx.fail` not returning: the lines after it use the value as already checked.
template <> struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false");
        v = j.get<bool>();
    }
    static Json write(bool v) { return v; }
    static void remap(bool&, const RefRemap&) {}
    static Json schema() { return {{"type", "bool"}}; }
};

// C++ counts bool as an integral type, so it is taken out here and left to its own codec.
template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const Json& j, T& v, LoadContext& ctx) {
        // The test goes by how the number is stored, not by its value: 3 passes, while 3.0 is held
        // as floating point and is refused.
        if (!j.is_number_integer()) ctx.fail("expected an integer");
        // The library would wrap 2^32 round to 0 without a word.
        const bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<std::uint64_t>())
                                                 : std::in_range<T>(j.get<std::int64_t>());
        // The value is fetched as unsigned or signed 64-bit, whichever way it is stored, so
        // neither huge positive nor negative numbers are bent before the test. std::in_range then
        // compares by value across signedness: 40000 does not fit a 16-bit signed field (-32768 to
        // 32767), and -1 does not fit an unsigned one instead of becoming its largest value.
        if (!fits) {
            ctx.fail("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()));
        }
        v = j.get<T>();
    }
    static Json write(T v) { return v; }
    static void remap(T&, const RefRemap&) {}
    static Json schema() {
        return {{"type", "integer"}, {"min", std::numeric_limits<T>::min()}, {"max", std::numeric_limits<T>::max()}};
    }
};

// A number beyond what the field's type holds would turn into infinity, and then NaN in play;
// floats go through the one checked number reader.
template <typename T> T finiteNumber(const Json& j, LoadContext& ctx) {
    // Whole numbers count as numbers too, so a float field takes 3 as well as 3.0, but not the
    // text "3".
    if (!j.is_number()) ctx.fail("expected a number");
    if constexpr (std::is_same_v<T, float>) {
        try {
            // Fetched as a double so that checkedFloat sees the size as written: 1e39 is an
            // ordinary double but lies above the largest float, about 3.4e38. Its NumberError is
            // turned into a load failure below, as the other bad values are.
            return checkedFloat(j.get<double>());
        } catch (const NumberError& e) {
            ctx.fail(std::string("expected a number: ") + e.what());
        }
    } else {
        const T v = j.get<T>();
        if (!std::isfinite(v)) {
            ctx.fail("expected a number of magnitude at most " + std::to_string(std::numeric_limits<T>::max()));
        }
        return v;
    }
}

template <typename T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const Json& j, T& v, LoadContext& ctx) { v = finiteNumber<T>(j, ctx); }
    static Json write(T v) {
        if constexpr (std::is_same_v<T, float>) return dumpNumber(v);
        else return std::isfinite(v) ? Json(v) : Json(nullptr);
    }
    static void remap(T&, const RefRemap&) {}
    static Json schema() { return {{"type", "number"}}; }
};

template <> struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text");
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void remap(std::string&, const RefRemap&) {}
    static Json schema() { return {{"type", "text"}}; }
};

// `out` must point at N floats lying side by side; the vector codecs pass `&v.x` and rely on y, z
// and w following it in memory. The length must match exactly, so two numbers for a Vector3 are
// refused, not padded. Elements are stored as they are read: if element 2 is bad, elements 0 and 1
// have already been written.
template <int N> void readFloats(const Json& j, float* out, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        withPath(ctx, std::to_string(i), [&] { out[i] = finiteNumber<float>(j[i], ctx); });
    }
}

template <> struct FieldCodec<Vector2> {
    static void read(const Json& j, Vector2& v, LoadContext& ctx) { readFloats<2>(j, &v.x, ctx); }
    static Json write(const Vector2& v) { return Json::array({dumpNumber(v.x), dumpNumber(v.y)}); }
    static void remap(Vector2&, const RefRemap&) {}
    static Json schema() { return {{"type", "vector"}, {"size", 2}}; }
};
template <> struct FieldCodec<Vector3> {
    static void read(const Json& j, Vector3& v, LoadContext& ctx) { readFloats<3>(j, &v.x, ctx); }
    static Json write(const Vector3& v) { return Json::array({dumpNumber(v.x), dumpNumber(v.y), dumpNumber(v.z)}); }
    static void remap(Vector3&, const RefRemap&) {}
    static Json schema() { return {{"type", "vector"}, {"size", 3}}; }
};
template <> struct FieldCodec<Vector4> {
    static void read(const Json& j, Vector4& v, LoadContext& ctx) { readFloats<4>(j, &v.x, ctx); }
    static Json write(const Vector4& v) { return Json::array({dumpNumber(v.x), dumpNumber(v.y), dumpNumber(v.z), dumpNumber(v.w)}); }
    static void remap(Vector4&, const RefRemap&) {}
    static Json schema() { return {{"type", "vector"}, {"size", 4}}; }
};

// Checks the value after it has been read into the field's type. The cast to double lets one
// ValueRange serve integer and floating-point fields alike.
template <typename T> struct RangeCheck<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void check(T v, const ValueRange& range, LoadContext& ctx) {
        if (!range.contains(static_cast<double>(v))) ctx.fail("expected a value in " + range.text());
    }
};

// The same range applies to each component on its own, not to the vector's length. The index is
// added to the path only for the failing one: with an upper bound of 1, [0.5, 2, 0] is reported at
// ".../1".
template <glm::length_t N> struct RangeCheck<glm::vec<N, float, glm::defaultp>> {
    static void check(const glm::vec<N, float, glm::defaultp>& v, const ValueRange& range, LoadContext& ctx) {
        for (glm::length_t i = 0; i < N; ++i) {
            if (!range.contains(v[i])) {
                withPath(ctx, std::to_string(i), [&] { ctx.fail("expected a value in " + range.text()); });
            }
        }
    }
};

// Rotations are written as Euler angles in degrees, [x, y, z].
template <> struct FieldCodec<Quaternion> {
    // The angles go into a local vector first, so `q` changes only once all three have been read.
    static void read(const Json& j, Quaternion& q, LoadContext& ctx) {
        Vector3 e;
        readFloats<3>(j, &e.x, ctx);
        q = Rotation::Euler(e);
    }
    // Different angles can describe one rotation (370 and 10 degrees about the same axis), so the
    // dump may show other numbers than the scene file held.
    static Json write(const Quaternion& q) { return FieldCodec<Vector3>::write(Rotation::ToEuler(q)); }
    static void remap(Quaternion&, const RefRemap&) {}
    static Json schema() { return {{"type", "vector"}, {"size", 3}, {"unit", "deg"}, {"doc", "Euler angles [x, y, z]"}}; }
};

// Lists work for any element type with a codec of its own, lists included, since reading,
// remapping and the schema pass each element on to FieldCodec<T>.
template <typename T> struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected an array");
        // Built aside at full size, so elements start default-constructed and a bad one leaves the
        // old list untouched. The result replaces the list rather than adding to it, and an empty
        // array empties it.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            withPath(ctx, std::to_string(i), [&] { FieldCodec<T>::read(j[i], out[i], ctx); });
        }
        v = std::move(out);
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& item : v) out.push_back(fieldToJson(item));
        return out;
    }
    static void remap(std::vector<T>& v, const RefRemap& remap) {
        for (T& item : v) FieldCodec<T>::remap(item, remap);
    }
    static Json schema() { return {{"type", "list"}, {"of", fieldSchema<T>()}}; }
};

// {"keys": [[time, value, inTangent, outTangent], ...]}
template <> struct FieldCodec<AnimationCurve> {
    static void read(const Json& j, AnimationCurve& curve, LoadContext& ctx) {
        // The order of the tests matters: `[]` on a const JSON object must not be asked for a key
        // that is absent, so `contains` comes first.
        if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
            ctx.fail("expected a curve {\"keys\": [[time, value, inTangent, outTangent], ...]}");
        }
        std::vector<Keyframe> keys;
        withPath(ctx, "keys", [&] {
            for (size_t i = 0; i < j["keys"].size(); ++i) {
                withPath(ctx, std::to_string(i), [&] {
                    float k[4];
                    readFloats<4>(j["keys"][i], k, ctx);
                    keys.push_back(Keyframe{k[0], k[1], k[2], k[3]});
                });
            }
        });
        // Each number is finite by now, but the distance between two may not be: values 3e38 and
        // -3e38 both fit a float, while their difference of 6e38 does not. Hence the curve is
        // tested as a whole before it replaces the field.
        AnimationCurve read(std::move(keys));
        if (!read.evaluatesFinite()) {
            withPath(ctx, "keys", [&] {
                ctx.fail("expected keys whose times, values and slopes lie within float range of each other");
            });
        }
        curve = std::move(read);
    }
    static Json write(const AnimationCurve& curve) {
        Json keys = Json::array();
        for (const Keyframe& k : curve.keys()) keys.push_back({dumpNumber(k.time), dumpNumber(k.value), dumpNumber(k.inTangent), dumpNumber(k.outTangent)});
        return {{"keys", keys}};
    }
    static void remap(AnimationCurve&, const RefRemap&) {}
    static Json schema() { return {{"type", "curve"}, {"doc", "{\"keys\": [[time, value, inTangent, outTangent], ...]}"}}; }
};

template <typename T> struct FieldCodec<Ref<T>> {
    static void read(const Json& j, Ref<T>& ref, LoadContext& ctx) {
        if (j.is_null()) {
            ref.reset();
            return;
        }
        // Both forms end in a GameObject, and the field's type then decides what is taken from it.
        // `where` serves the error text alone. Requiring exactly one member refuses an object that
        // holds both "ref" and "template", or anything besides.
        GameObject* target = nullptr;
        std::string where;
        if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
            where = j["ref"].get<std::string>();
            target = &ctx.resolvePath(where);
        } else if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
            where = "template " + j["template"].get<std::string>();
            target = &ctx.resolveTemplate(j["template"].get<std::string>());
        } else {
            ctx.fail("expected a reference {\"ref\": \"path\"}, {\"template\": \"name\"} or null");
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            ref.reset(target);
        } else if constexpr (std::is_same_v<T, Transform>) {
            // A GameObject makes its Transform in its constructor, so this case needs no search
            // and cannot come up empty.
            ref.reset(&target->transform());
        } else {
            // The first component that is a T or derived from T, in the order they were added; a
            // second match on the same object cannot be reached this way.
            T* component = target->GetComponent<T>();
            if (!component) {
                ctx.fail("expected an object with a " + demangledTypeName(typeid(T).name()) + " component at '" +
                         where + "'");
            }
            ref.reset(component);
        }
    }
    // {"ref": "path/of/the/object"} (with the component type for a component reference), or null.
    static Json write(const Ref<T>& ref) {
        const T* target = ref.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return {{"ref", objectPath(*target)}};
        } else if constexpr (std::is_same_v<T, Transform>) {
            return {{"ref", objectPath(target->gameObject())}};
        } else {
            return {{"ref", objectPath(target->gameObject())}, {"component", target->typeName()}};
        }
    }
    static void remap(Ref<T>& ref, const RefRemap& remap) {
        // Only references to something that was itself copied are redirected; where the remap has
        // no entry, the reference keeps pointing at the original. The cast relies on a copy having
        // the same type as its original, and a reference that is already null stays null.
        if (Object* copy = remap.find(ref.slot())) {
            if (ref.get()) ref.reset(static_cast<T*>(copy));
        }
    }
    // {"ref": "path"}, {"template": "name"} or null; `target` names what the object must carry.
    static Json schema() {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return {{"type", "ref"}, {"target", "object"}};
        } else {
            return {{"type", "ref"}, {"target", demangledTypeName(typeid(T).name())}};
        }
    }
};

// {"asset": "kind/name"}: a generated asset of the field's type, shared by every user.
template <typename T> struct FieldCodec<Asset<T>> {
    static void read(const Json& j, Asset<T>& asset, LoadContext& ctx) {
        if (j.is_null()) {
            asset.reset();
            return;
        }
        if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) {
            ctx.fail("expected an asset {\"asset\": \"kind/name\"} or null");
        }
        const std::string name = j["asset"].get<std::string>();
        // Assigned before the test, so after a failed lookup the field is empty rather than left
        // on its former asset.
        asset = AssetRegistry::instance().get<T>(name);
        if (!asset) {
            // Keeps the slash: "clip/engine_idle" gives "clip/", and the message lists the names
            // found under it. Without a slash, `find` returns npos, which wraps to 0 when 1 is
            // added, so the kind is empty.
            const std::string kind = name.substr(0, name.find('/') + 1);
            std::string known;
            for (const std::string& n : AssetRegistry::instance().names(kind)) known += (known.empty() ? "" : ", ") + n;
            ctx.fail("expected a generated " + demangledTypeName(typeid(T).name()) + " asset, found no '" + name +
                     "'" + (known.empty() ? std::string() : " (known: " + known + ")"));
        }
    }
    // Copies share the asset.
    static void remap(Asset<T>&, const RefRemap&) {}
    static Json schema() { return {{"type", "asset"}, {"of", demangledTypeName(typeid(T).name())}}; }
};

} // namespace platform
