// Clip and controller files; see animation_library.h.
#include "platform/anim/animation_library.h"
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"
#include "platform/core/json_text.h"
#include "platform/math/checked_number.h"
#include "platform/math/rotation.h"

#include <fstream>
#include <sstream>
#include <map>

namespace platform {

namespace {

using Json = nlohmann::json;

// Clip key positions (metres from the parent bone) and controller parameters and blend points:
// generous, but far enough inside float range that a difference, a sum of layers or a distance
// squared stays finite.
constexpr ValueRange bonePositionRange{-1000.0, 1000.0};
// Also bounds blend point coordinates: opposite corners of the square differ by 2e6 on each axis,
// so a squared distance reaches 8e12, far below the float limit near 3.4e38.
constexpr ValueRange parameterRange{-1e6, 1e6};

// Where in which file a value is read, for the error that refuses it.
struct Reader {
    // A Reader is a small value that is copied, not changed, on the way down: each at() returns a
    // new one with a longer path. Reading key 2 of a rotation track therefore ends in
    // "/rotation/2", and the parent can still be used for its other children.
    std::string file;
    std::string path;

    [[noreturn]] void fail(const std::string& expected) const { throw ContentError(file, path, expected); }
    Reader at(const std::string& key) const { return Reader{file, path + "/" + key}; }
    Reader at(size_t index) const { return at(std::to_string(index)); }

    // Refuses misspelt optional entries, which would otherwise be skipped silently and leave a
    // default in place. The error path points at the unknown key itself, while "doc" passes with a
    // value of whatever type.
    void onlyKeys(const Json& j, std::initializer_list<const char*> keys) const {
        for (const auto& [key, value] : j.items()) {
            if (key == "doc") continue;
            bool known = false;
            for (const char* k : keys) known = known || key == k;
            if (!known) at(key).fail("expected no entry '" + key + "' here");
        }
    }
    // Through the checked reader: a value finite in JSON but beyond float range would be
    // infinity here and NaN in every bone it reaches.
    float number(const Json& j, const ValueRange& range = anyFloat) const {
        if (!j.is_number()) fail("expected a number");
        try {
            return checkedFloat(j.get<double>(), range);
        } catch (const NumberError& e) {
            // Turns the number error into a ContentError, so that a range failure carries the file
            // and JSON path like every other refusal made through this Reader.
            fail(std::string("expected a number: ") + e.what());
        }
    }
    std::string text(const Json& j) const {
        if (!j.is_string()) fail("expected a text");
        return j.get<std::string>();
    }
};

// Accepts 1 to 100 ASCII letters, digits, '_' or '-'. Dots and slashes are refused, so a name
// joined to a folder cannot climb out of it or pick another extension. The explicit ranges keep
// the answer independent of the locale.
bool isAssetName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Json readFile(const std::filesystem::path& file, const std::string& kind, const std::string& name,
              const std::string& from) {
    // The name is checked before the file system is asked about the path built from it. The error
    // names the folder, since a refused name has no file to blame, and leaves the JSON path empty,
    // which the Animator's field codec looks at.
    if (!isAssetName(name)) {
        throw ContentError(from, "", "expected " + kind + " name of letters, digits, '_' or '-', found '" + name + "'");
    }
    if (!ContentReader::exists(file)) throw ContentError(file.string(), "", "expected a readable " + kind + " file");
    return parseJsonText(ContentReader::read(file), file.string());
}

// Shared by both track kinds: it checks the shape, time range and order, then lets make turn the
// four floats [time, x, y, z] into a key. The result is never empty, so an empty key list in a
// track can only mean that the entry was absent.
template <typename Key, typename Make>
std::vector<Key> readKeys(const Json& j, const Reader& r, float length, Make make) {
    if (!j.is_array() || j.empty()) r.fail("expected a non-empty array of keys [time, x, y, z]");
    std::vector<Key> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const Reader k = r.at(i);
        if (!j[i].is_array() || j[i].size() != 4) k.fail("expected a key [time, x, y, z]");
        float v[4];
        for (size_t c = 0; c < 4; ++c) v[c] = k.at(c).number(j[i][c]);
        if (v[0] < 0.0f || v[0] > length) k.at(size_t{0}).fail("expected a key time within [0, length]");
        // Equal times are refused as well as falling ones, so neighbouring keys have a span above
        // zero to divide by when a sample is blended between them. Times 0, 0.5, 0.5 fail at the
        // third key.
        if (!keys.empty() && v[0] <= keys.back().time) k.at(size_t{0}).fail("expected key times in increasing order");
        keys.push_back(make(v));
    }
    return keys;
}

// A function-local static is built on first use, so the cache exists whatever order other statics
// start in. Entries hold shared ownership, which keeps a loaded asset alive even when no animator
// uses it, until forget() runs.
std::map<std::string, std::shared_ptr<const AnimationClip>>& clipCache() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
    return cache;
}
std::map<std::string, std::shared_ptr<const AnimatorController>>& controllerCache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

} // namespace

// Builds the clip from top to bottom and throws at the first bad value, so a half-filled clip
// never leaves this function. The length is read before the tracks because readKeys checks every
// key time against it.
std::shared_ptr<const AnimationClip> AnimationLibrary::parseClip(const Json& j, const std::string& name,
                                                                 const std::string& file) {
    const Reader r{file, ""};
    if (!j.is_object()) r.fail("expected a clip {\"length\": seconds, \"tracks\": {...}}");
    r.onlyKeys(j, {"length", "loop", "tracks"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    if (!j.contains("length")) r.fail("expected a \"length\" in seconds");
    clip->length = r.at("length").number(j["length"]);
    // Written as a negated comparison so that a NaN would be refused too; "length <= 0" would let
    // it pass.
    if (!(clip->length > 0.0f)) r.at("length").fail("expected a length above 0 seconds");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) r.at("loop").fail("expected true or false");
        clip->loop = j["loop"].get<bool>();
    }
    if (!j.contains("tracks") || !j["tracks"].is_object()) r.at("tracks").fail("expected an object of bone tracks by bone path");
    for (const auto& [path, t] : j["tracks"].items()) {
        const Reader tr = r.at("tracks").at(path);
        if (!t.is_object()) tr.fail("expected a track {\"rotation\": [...], \"position\": [...]}");
        tr.onlyKeys(t, {"rotation", "position"});
        BoneTrack track;
        track.path = path;
        if (t.contains("rotation")) {
            track.rotation = readKeys<RotationKey>(t["rotation"], tr.at("rotation"), clip->length, [](const float* v) {
                // Keys are converted from Euler degrees once, at load, so sampling works on
                // quaternions and needs no trigonometry for the conversion each frame.
                return RotationKey{v[0], Rotation::Euler(v[1], v[2], v[3])};
            });
        }
        if (t.contains("position")) {
            track.position = readKeys<PositionKey>(t["position"], tr.at("position"), clip->length, [](const float* v) {
                return PositionKey{v[0], Vector3(v[1], v[2], v[3])};
            });
            // A bone offset is metres within the rider; far beyond that, blending two keys or two
            // layers overflows even where each key is a finite float.
            for (size_t i = 0; i < track.position.size(); ++i) {
                // The reported index is axis + 1 because entry 0 of the key is its time: a bad y
                // in key 2 is reported at ".../position/2/2".
                for (int axis = 0; axis < 3; ++axis) {
                    if (!bonePositionRange.contains(track.position[i].value[axis]))
                        tr.at("position").at(i).at(size_t(axis + 1)).fail("expected metres in " + bonePositionRange.text());
                }
            }
        }
        if (track.rotation.empty() && track.position.empty()) tr.fail("expected rotation or position keys");
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

// Parameters are read before layers, because each blend axis is checked against the parameter
// list. Clips named by the layers are loaded here as well, so a controller that is returned has
// all its clips in memory and evaluation needs no file access.
std::shared_ptr<const AnimatorController> AnimationLibrary::parseController(const Json& j, const std::string& name,
                                                                            const std::string& file,
                                                                            const std::filesystem::path& contentDir) {
    const Reader r{file, ""};
    if (!j.is_object()) r.fail("expected a controller {\"parameters\": {...}, \"layers\": [...]}");
    r.onlyKeys(j, {"parameters", "layers"});
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    if (j.contains("parameters")) {
        if (!j["parameters"].is_object()) r.at("parameters").fail("expected an object of float parameters with defaults");
        for (const auto& [p, v] : j["parameters"].items()) {
            if (p == "doc") continue;
            c->parameters.push_back({p, r.at("parameters").at(p).number(v, parameterRange)});
        }
    }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) {
        r.at("layers").fail("expected a non-empty array of layers");
    }
    // Bad names and missing files are caught here first, so the error points at the entry in the
    // controller that names the clip. Calling clip() directly would report only the clips folder
    // or the absent file. Going through clip() also lets layers share one cached copy.
    auto clipNamed = [&](const Json& v, const Reader& where) {
        const std::string clipName = where.text(v);
        if (!isAssetName(clipName)) where.fail("expected a clip name of letters, digits, '_' or '-', found '" + clipName + "'");
        const std::filesystem::path clipFile = contentDir / "clips" / (clipName + ".json");
        if (!ContentReader::exists(clipFile)) {
            where.fail("expected a clip named '" + clipName + "' (no file " + clipFile.string() + ")");
        }
        return clip(clipName, contentDir); // a bad clip file reports itself
    };
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        const Json& l = j["layers"][i];
        const Reader lr = r.at("layers").at(i);
        if (!l.is_object()) lr.fail("expected a layer object");
        lr.onlyKeys(l, {"name", "weight", "blending", "mask", "ikPass", "clip", "blend"});
        AnimatorLayer layer;
        // An unnamed layer is called after its zero-based index, so the second one becomes "layer
        // 1", the same number that SetLayerWeight takes.
        layer.name = l.contains("name") ? lr.at("name").text(l["name"]) : "layer " + std::to_string(i);
        if (l.contains("weight")) layer.defaultWeight = lr.at("weight").number(l["weight"]);
        if (layer.defaultWeight < 0.0f || layer.defaultWeight > 1.0f) lr.at("weight").fail("expected a weight in [0, 1]");
        if (l.contains("blending")) {
            const std::string b = lr.at("blending").text(l["blending"]);
            if (b == "override") layer.blending = LayerBlending::Override;
            else if (b == "additive") layer.blending = LayerBlending::Additive;
            else lr.at("blending").fail("expected \"override\" or \"additive\"");
        }
        if (l.contains("mask")) {
            if (!l["mask"].is_array()) lr.at("mask").fail("expected an array of bone path prefixes");
            for (size_t m = 0; m < l["mask"].size(); ++m) layer.mask.push_back(lr.at("mask").at(m).text(l["mask"][m]));
        }
        if (l.contains("ikPass")) {
            if (!l["ikPass"].is_boolean()) lr.at("ikPass").fail("expected true or false");
            layer.ikPass = l["ikPass"].get<bool>();
        }
        // The two flags are equal when both entries are present or both are missing, so this one
        // test refuses both cases. Past it, exactly one source of motion exists and the else
        // branch may read "blend" without looking for it.
        if (l.contains("clip") == l.contains("blend")) lr.fail("expected either a \"clip\" or a \"blend\"");
        if (l.contains("clip")) {
            layer.clip = clipNamed(l["clip"], lr.at("clip"));
        } else {
            const Json& b = l["blend"];
            const Reader br = lr.at("blend");
            if (!b.is_object()) br.fail("expected a blend {\"x\": parameter, \"y\": parameter, \"clips\": [...]}");
            br.onlyKeys(b, {"x", "y", "clips"});
            for (const char* axis : {"x", "y"}) {
                if (!b.contains(axis)) br.fail(std::string("expected a parameter name at \"") + axis + "\"");
                const std::string p = br.at(axis).text(b[axis]);
                // An unknown parameter is refused at load, so the indices that Animator::bind
                // looks up for a blend are valid and evaluate can use them on its values without a
                // further check.
                if (c->parameterIndex(p) < 0) br.at(axis).fail("expected one of the controller's parameters, found '" + p + "'");
                (axis[0] == 'x' ? layer.blendX : layer.blendY) = p;
            }
            if (!b.contains("clips") || !b["clips"].is_array() || b["clips"].empty()) {
                br.at("clips").fail("expected a non-empty array of {\"clip\": name, \"at\": [x, y]}");
            }
            for (size_t k = 0; k < b["clips"].size(); ++k) {
                const Json& p = b["clips"][k];
                const Reader pr = br.at("clips").at(k);
                if (!p.is_object() || !p.contains("clip") || !p.contains("at")) pr.fail("expected {\"clip\": name, \"at\": [x, y]}");
                pr.onlyKeys(p, {"clip", "at"});
                if (!p["at"].is_array() || p["at"].size() != 2) pr.at("at").fail("expected [x, y]");
                BlendPoint point;
                // Coordinates share the range of the parameters they are compared with. The
                // size_t{0} is needed because a plain 0 could also convert to a null string
                // pointer, which makes the at() call ambiguous.
                point.position = Vector2(pr.at("at").at(size_t{0}).number(p["at"][0], parameterRange),
                                         pr.at("at").at(1).number(p["at"][1], parameterRange));
                point.clip = clipNamed(p["clip"], pr.at("clip"));
                layer.blend.push_back(std::move(point));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

// The cache is keyed by the full path text, so the same name under two content folders gives two
// entries. An entry is stored only after parsing succeeds: a bad file throws first, leaves nothing
// behind and is read again on the next request.
std::shared_ptr<const AnimationClip> AnimationLibrary::clip(const std::string& name,
                                                            const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "clips" / (name + ".json");
    auto& cache = clipCache();
    if (auto it = cache.find(file.string()); it != cache.end()) return it->second;
    auto clip = parseClip(readFile(file, "a clip", name, (contentDir / "clips").string()), name, file.string());
    cache[file.string()] = clip;
    return clip;
}

// Works like clip(), with its own cache. If a controller fails after some of its clips have
// loaded, those clips stay cached and the next attempt reuses them.
std::shared_ptr<const AnimatorController> AnimationLibrary::controller(const std::string& name,
                                                                       const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "controllers" / (name + ".json");
    auto& cache = controllerCache();
    if (auto it = cache.find(file.string()); it != cache.end()) return it->second;
    auto c = parseController(readFile(file, "a controller", name, (contentDir / "controllers").string()), name,
                             file.string(), contentDir);
    cache[file.string()] = c;
    return c;
}

// Empties only the caches. Animators that hold a controller keep it and its clips through shared
// ownership, and see new file contents only once a controller is loaded again and assigned to
// them. Both maps go together, since a cached controller would still refer to the old clips.
void AnimationLibrary::forget() {
    clipCache().clear();
    controllerCache().clear();
}

} // namespace platform
