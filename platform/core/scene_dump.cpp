// The scene dump; see scene_dump.h.
#include "platform/core/scene_dump.h"

#include "platform/core/atomic_file.h"

#include "platform/core/field_codecs.h"
#include "platform/core/scene.h"

#include <fstream>
#include <stdexcept>

namespace platform {

namespace {

// Turns live scene objects into a JSON tree and writes that tree to disk. A build starts at the
// scene's roots and recurses through each object's transform children, while components are
// described through their registered type info. Nothing is cached between calls, so a dump shows
// the state at the moment it is built. Objects waiting for destruction are left out by the code
// that lists them, for roots and children alike, and their subtrees go with them.
Json componentJson(const Component& component) {
    Json out;
    const std::string type = component.typeName();
    out["type"] = type;
    out["enabled"] = component.enabled();
    const TypeInfo* info = TypeRegistry::instance().find(std::type_index(typeid(component)));
    // A type without a registry entry still appears with its name and enabled flag, but has no
    // "fields" key.
    if (!info) return out;
    Json fields = Json::object();
    for (const FieldInfo& field : info->fields) {
        if (field.write) fields[field.name] = field.write(component);
    }
    out["fields"] = std::move(fields);
    // Runs once the fields are stored, so the type's own hook gets the finished entry to add to.
    if (info->dumpExtra) info->dumpExtra(component, out);
    return out;
}

Json objectJson(const GameObject& object) {
    const Transform& t = object.transform();
    Json out;
    out["name"] = object.name();
    out["activeSelf"] = object.activeSelf();
    out["activeInHierarchy"] = object.activeInHierarchy();
    out["tag"] = object.tag();
    out["layer"] = object.layer();
    out["position"] = FieldCodec<Vector3>::write(t.position());
    out["rotation"] = FieldCodec<Vector3>::write(t.eulerAngles());
    Json components = Json::array();
    for (const auto& c : object.components()) components.push_back(componentJson(*c));
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.children()) {
        if (!child->gameObject().isDestroyPending()) children.push_back(objectJson(child->gameObject()));
    }
    out["children"] = std::move(children);
    return out;
}

} // namespace

// Walks up to the root and puts each parent's name in front: "Wheel" becomes "Bike/Wheel", then
// "Rig/Bike/Wheel". A root gives just its own name.
std::string objectPath(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

Json SceneDump::object(const GameObject& object) { return objectJson(object); }

Json SceneDump::build(const Scene& scene) {
    Json out;
    out["scene"] = scene.name();
    out["buildIndex"] = scene.buildIndex();
    Json roots = Json::array();
    for (const GameObject* root : scene.rootObjects()) {
        if (!root->isDestroyPending()) roots.push_back(objectJson(*root));
    }
    out["objects"] = std::move(roots);
    return out;
}

void SceneDump::write(const Scene& scene, const std::filesystem::path& file) { write(build(scene), file); }

void SceneDump::write(const Json& dump, const std::filesystem::path& file) {
    // Whole or not at all: a killed run never leaves half a dump over an earlier good one.
    AtomicFile out(file);
    const std::string text = dump.dump(2) + '\n';
    out.write(text.data(), text.size());
    if (!out.commit()) throw std::runtime_error("cannot write the scene dump: " + out.error());
}

} // namespace platform
