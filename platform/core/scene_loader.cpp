// Scene and template files to scenes; see scene_loader.h.
#include "platform/core/scene_loader.h"
#include "platform/core/content_reader.h"

#include "platform/core/content_error.h"
#include "platform/core/field_codecs.h"
#include "platform/core/json_text.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform {
namespace {

// Objects nest this deep at most. Far beyond any rig or level, and it keeps every walk
// over the hierarchy (loading, activation, copying, destruction) clear of the stack's end.
constexpr int maxNesting = 100;

std::string readText(const std::filesystem::path& file) { return ContentReader::read(file); }

Json parseJson(const std::string& text, const std::string& label) { return parseJsonText(text, label); }

} // namespace

// Builds one scene and, on demand, the templates its fields refer to. createObject makes the tree
// and queues each component in its file's pending list; readFields then works through that list,
// and the field readers call back into resolvePath and resolveTemplate. The second of these can
// load another file in the middle of a field, so `file`, `jsonPath` and `current_` always have to
// be brought back to the outer file afterwards, or errors and references would be resolved against
// the wrong one.
class SceneBuilder final : public LoadContext {
public:
    SceneBuilder(Scene& scene, std::filesystem::path contentDir) : scene_(scene), contentDir_(std::move(contentDir)) {}

    // One file's objects: pass 1 creates objects and components, pass 2 reads the fields once
    // every object of the file exists (so references can point forward). The builder owns each
    // file's document, and a component's part of it goes as soon as its fields are read: the
    // memory of a level's large arrays is used again for what is built from them.
    struct Pending {
        // Owned by its object. The pointer stays good when the unique_ptr is moved into the
        // object's list, since the component itself does not move.
        Component* component;
        // Points into the json of the FileState that holds this entry, so that document must not
        // be moved or reshaped before readFields has used it.
        Json* json;
        std::string path;
    };

    // Everything one file needs between the two passes. A set templateRoot also tells resolvePath
    // to search inside that template instead of the scene's roots.
    struct FileState {
        std::string label;
        Json json;
        GameObject* templateRoot = nullptr; // null for the scene file
        std::vector<Pending> pending;
    };

    // Checks the top level of the document before any object is made, so a misspelled key is an
    // error and not silently ignored. "doc" may hold any value, while "generated" has to be a
    // text.
    void buildScene(Json document, const std::string& label) {
        FileState state{label, std::move(document), nullptr, {}};
        file = label;
        Json& root = state.json;
        if (!root.is_object()) fail("expected an object with \"objects\"");
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "objects" && it.key() != "doc" && it.key() != "generated") {
                jsonPath = "/" + it.key();
                fail("unknown key (expected \"objects\")");
            }
        }
        if (root.contains("generated") && !root["generated"].is_string()) {
            jsonPath = "/generated";
            fail("expected a text naming what wrote the file");
        }
        if (!root.contains("objects") || !root["objects"].is_array()) {
            jsonPath = "/objects";
            fail("expected an array of objects");
        }
        // All roots and their subtrees are created before the first field is read; an object in
        // /objects/0 can therefore refer to one in /objects/5.
        for (size_t i = 0; i < root["objects"].size(); ++i) {
            createObject(state, root["objects"][i], "/objects/" + std::to_string(i), nullptr, false);
        }
        readFields(state);
    }

    // Called by field readers while readFields runs, which is when current_ is set. Inside a
    // template, paths start below its root, so the root's own name is not part of them.
    GameObject& resolvePath(const std::string& path) override {
        GameObject* found = nullptr;
        if (current_->templateRoot) {
            found = path == "." ? current_->templateRoot
                                : (current_->templateRoot->transform().Find(path)
                                       ? &current_->templateRoot->transform().Find(path)->gameObject()
                                       : nullptr);
        } else {
            // "Bike/Frame/Wheel" splits into the root name "Bike" and the rest "Frame/Wheel".
            // Without a slash, substr(0, npos) keeps the whole text as the root name.
            const size_t slash = path.find('/');
            const std::string rootName = path.substr(0, slash);
            for (GameObject* r : scene_.rootObjects()) {
                if (r->name() != rootName) continue;
                if (slash == std::string::npos) {
                    found = r;
                } else if (Transform* t = r->transform().Find(path.substr(slash + 1))) {
                    found = &t->gameObject();
                }
                // Several roots may share a name: the search goes on past a namesake that lacks
                // the rest of the path, and the first full match wins.
                if (found) break;
            }
        }
        if (!found) fail("expected a reference to an existing object, found no object at '" + path + "'");
        return *found;
    }

    // Looks among the scene's templates first and reads templates/NAME.json only when the name is
    // not there yet. The new root is created before its fields are read, and those fields may load
    // further templates through this same method.
    GameObject& resolveTemplate(const std::string& name) override {
        if (GameObject* t = scene_.findTemplate(name)) return *t;
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            fail("expected a template name, found '" + name + "'");
        }
        const std::filesystem::path path = contentDir_ / "templates" / (name + ".json");
        if (!ContentReader::exists(path)) fail("expected a template named '" + name + "' (no file " + path.string() + ")");
        // Load the template file with its own error context, then come back to ours.
        const std::string savedFile = file;
        const std::string savedPath = jsonPath;
        FileState* savedState = current_;
        auto state = std::make_unique<FileState>();
        state->label = path.string();
        state->json = parseJson(readText(path), state->label);
        file = state->label;
        jsonPath.clear();
        if (!state->json.is_object() || !state->json.contains("root") || !state->json["root"].is_object()) {
            fail("expected a template {\"root\": {object}}");
        }
        // Being a template without a parent, this object becomes state->templateRoot, which
        // readFields needs for references such as ".".
        GameObject& root = createObject(*state, state->json["root"], "/root", nullptr, true, name);
        // Stored before its fields are read because a nested template pushes to this vector too.
        // The vector may then reallocate, but the FileState stays where it is, as only the
        // pointers to it move.
        templateStates_.push_back(std::move(state));
        readFields(*templateStates_.back());
        // Reached only when the template loaded without an error. After a failure the context
        // still names the template file, which is where the mistake lies.
        file = savedFile;
        jsonPath = savedPath;
        current_ = savedState;
        return root;
    }

private:
    // The member `key` of object `o`, or null: one look-up where contains() and [] are two.
    static Json* member(Json& o, const char* key) {
        const auto it = o.find(key);
        return it == o.end() ? nullptr : &*it;
    }

    // An absent key gives the fallback; a key that is present but malformed is an error reported
    // under that key.
    static Vector3 readVec3(SceneBuilder& b, Json& o, const char* key, Vector3 fallback) {
        const Json* value = member(o, key);
        if (!value) return fallback;
        Vector3 v;
        withPath(b, key, [&] { FieldCodec<Vector3>::read(*value, v, b); });
        return v;
    }

    // Creates one object, its components with no fields read yet, and then its children by
    // recursion. A parent's components are queued before those of its children, so fields are read
    // in document order.
    GameObject& createObject(FileState& state, Json& o, const std::string& path, GameObject* parent,
                             bool isTemplate, const std::string& templateName = "", int depth = 1) {
        jsonPath = path;
        if (!o.is_object()) fail("expected an object {\"name\": ..., \"components\": [...]}");
        // Roots start at depth 1, so level 100 is accepted and 101 refused. The check comes before
        // the object is created. A template file starts counting from 1 again.
        if (depth > maxNesting) fail("objects nested more than " + std::to_string(maxNesting) + " levels deep");
        static constexpr std::array<std::string_view, 10> known{
            "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "doc"};
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                jsonPath = path + "/" + it.key();
                fail("unknown object key (expected name, tag, layer, active, position, rotation, scale, "
                     "components, children or doc)");
            }
        }
        const Json* nameValue = member(o, "name");
        if (!nameValue || !nameValue->is_string()) {
            jsonPath = path + "/name";
            fail("expected the object's name as a text");
        }
        // Refers to the text inside the document, which stays unchanged during this pass.
        const std::string& name = nameValue->get_ref<const std::string&>();
        GameObject* object = nullptr;
        if (isTemplate && !parent) {
            object = &scene_.createTemplate(templateName, name);
            state.templateRoot = object;
        } else if (isTemplate) {
            object = &scene_.createTemplateChild(*parent, name);
        } else {
            // The scene is not running during a load, so the object is not woken here, before its
            // components are attached.
            object = &scene_.CreateObject(name, parent ? &parent->transform() : nullptr);
        }
        if (const Json* tagValue = member(o, "tag")) {
            std::string tag;
            withPath(*this, "tag", [&] { FieldCodec<std::string>::read(*tagValue, tag, *this); });
            object->setTag(tag);
        }
        if (const Json* layerValue = member(o, "layer")) {
            int layer = 0;
            withPath(*this, "layer", [&] { FieldCodec<int>::read(*layerValue, layer, *this); });
            // Checked after decoding, so 31 passes while 32 and -1 are reported under "layer".
            if (layer < 0 || layer > 31) withPath(*this, "layer", [&] { fail("expected a layer 0..31"); });
            object->setLayer(layer);
        }
        if (const Json* activeValue = member(o, "active")) {
            bool active = true;
            withPath(*this, "active", [&] { FieldCodec<bool>::read(*activeValue, active, *this); });
            object->activeSelf_ = active;
            object->updateHierarchyState();
        }
        Transform& t = object->transform();
        // Missing values leave the object at its parent's origin, unrotated and at scale 1. The
        // values are local to the parent, unlike the world pose in a scene dump.
        t.setLocalPosition(readVec3(*this, o, "position", Vector3(0.0f)));
        t.setLocalRotation(Rotation::Euler(readVec3(*this, o, "rotation", Vector3(0.0f))));
        t.setLocalScale(readVec3(*this, o, "scale", Vector3(1.0f)));

        if (Json* components = member(o, "components")) {
            Json& list = *components;
            if (!list.is_array()) {
                jsonPath = path + "/components";
                fail("expected an array of components");
            }
            for (size_t i = 0; i < list.size(); ++i) {
                std::string cpath = path + "/components/" + std::to_string(i);
                jsonPath = cpath;
                Json& c = list[i];
                // A list entry that is not an object takes the same error path as one without a
                // type, since member() needs an object to search.
                const Json* typeValue = c.is_object() ? member(c, "type") : nullptr;
                if (!typeValue || !typeValue->is_string()) {
                    fail("expected a component {\"type\": \"Name\", field: value, ...}");
                }
                const std::string& type = typeValue->get_ref<const std::string&>();
                const TypeInfo* info = TypeRegistry::instance().find(type);
                if (!info || !info->create) {
                    jsonPath = cpath + "/type";
                    fail("unknown component type '" + type + "'");
                }
                std::unique_ptr<Component> component = info->create();
                if (const Json* enabledValue = member(c, "enabled")) {
                    bool enabled = true;
                    jsonPath = cpath;
                    withPath(*this, "enabled", [&] { FieldCodec<bool>::read(*enabledValue, enabled, *this); });
                    component->enabled_ = enabled;
                }
                // Set in the first pass, so each component already knows its object when any field
                // reader reaches it through a reference.
                component->owner_ = object;
                // The raw pointer is taken before the next line moves ownership to the object.
                // cpath is given away here and must not be used below.
                state.pending.push_back({component.get(), &c, std::move(cpath)});
                object->components_.push_back(std::move(component));
            }
            // Done once after the whole list is attached, so the hooks are worked out from the
            // full set of components.
            object->refreshHooks();
        }
        if (Json* children = member(o, "children")) {
            Json& list = *children;
            if (!list.is_array()) {
                jsonPath = path + "/children";
                fail("expected an array of child objects");
            }
            for (size_t i = 0; i < list.size(); ++i) {
                createObject(state, list[i], path + "/children/" + std::to_string(i), object, isTemplate, "",
                             depth + 1);
            }
        }
        return *object;
    }

    // Second pass over one file. It can be re-entered for another file while a field is being
    // read, which is why the context is set again after each field.
    void readFields(FileState& state) {
        current_ = &state;
        file = state.label;
        for (const Pending& p : state.pending) {
            const TypeInfo* info = p.component->typeInfo();
            for (auto it = p.json->begin(); it != p.json->end(); ++it) {
                // "type" and "enabled" were used when the component was created, and "doc" is a
                // note for people; any other key has to be a registered field.
                if (it.key() == "type" || it.key() == "enabled" || it.key() == "doc") continue;
                jsonPath.assign(p.path).append("/").append(it.key());
                const FieldInfo* field = info->field(it.key());
                if (!field) fail("unknown field of " + info->name);
                field->read(*p.component, it.value(), *this);
                // A template loaded on demand switches the context; switch it back.
                current_ = &state;
                file = state.label;
            }
            *p.json = nullptr;
        }
    }

    Scene& scene_;
    std::filesystem::path contentDir_;
    // The file whose fields are being read; null until the first readFields.
    FileState* current_ = nullptr;
    // Keeps the loaded templates' states alive until the builder goes, so an outer readFields can
    // carry on after nested loads.
    std::vector<std::unique_ptr<FileState>> templateStates_;
};

// The builder only borrows the scene and is destroyed before it. If parsing or building throws,
// the unique_ptr frees the half-built scene and the caller gets none. The scene is returned
// without being started.
std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& fileLabel,
                                             const std::string& sceneName, int buildIndex,
                                             const std::filesystem::path& contentDir) {
    auto scene = std::make_unique<Scene>(sceneName, buildIndex);
    SceneBuilder builder(*scene, contentDir);
    builder.buildScene(parseJson(text, fileLabel), fileLabel);
    return scene;
}

// Works like loadText, except that the path serves as the label in errors.
std::unique_ptr<Scene> SceneLoader::loadFile(const std::filesystem::path& file, const std::string& sceneName,
                                             int buildIndex, const std::filesystem::path& contentDir) {
    auto scene = std::make_unique<Scene>(sceneName, buildIndex);
    SceneBuilder builder(*scene, contentDir);
    // The file's text (megabytes for a large level) goes once it is parsed, before the build.
    Json document = parseJson(readText(file), file.string());
    // Moves the document into the builder, so that clearing each component's part really frees
    // memory instead of leaving a second copy here.
    builder.buildScene(std::move(document), file.string());
    return scene;
}

} // namespace platform
