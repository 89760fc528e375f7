// Component type registry; see type_registry.h.
#include "platform/core/type_registry.h"

#include "platform/core/component.h"

#include <cxxabi.h>
#include <sstream>
#include <stdexcept>

namespace platform {

std::string demangledTypeName(const char* mangled) {
    int status = 0;
    // The buffer comes from malloc, hence the free below, which accepts the null of a failed call;
    // the mangled name then stands in.
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : mangled;
    std::free(name);
    // Only a leading prefix of 10 characters is cut: "platform::Transform" gives "Transform",
    // while one inside template arguments stays.
    if (out.rfind("platform::", 0) == 0) out = out.substr(10);
    return out;
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view operationName) const {
    for (const auto& o : operations) {
        if (o.name == operationName) return &o;
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Made on the first call, because registrations run as static data of other files is
    // initialised, in no fixed order between files.
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Each TypeInfo has its own allocation, so this reference and the pointers in both maps stay
    // good while types_ grows. Adding a name again points the map at the newer entry, but names()
    // lists both.
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[name] = &ref;
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    return out;
}

float parseFloatArgument(const std::optional<std::string>& arg, const ValueRange& range) {
    if (!arg) throw std::invalid_argument("the operation needs a number argument");
    return checkedFloat(*arg, range);
}

int parseIntArgument(const std::optional<std::string>& arg, const ValueRange& range) {
    if (!arg) throw std::invalid_argument("the operation needs an integer argument");
    return checkedInt(*arg, range);
}

void OperationInfo::checkArgument(const std::optional<std::string>& arg) const {
    switch (argument) {
    case ArgKind::None:
        if (arg) throw std::invalid_argument("the operation takes no argument");
        break;
    // The parsed value is dropped; only the throw matters. Operations built by TypeBuilder parse
    // with the same functions, so check and call agree.
    case ArgKind::Int: parseIntArgument(arg, range); break;
    case ArgKind::Float: parseFloatArgument(arg, range); break;
    // Text may be missing: TypeBuilder then passes an empty string.
    case ArgKind::String: break;
    }
}

} // namespace platform
