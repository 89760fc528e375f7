/*
 * Reads, writes and runs the operation calls that scene data gives a button. Reading checks the
 * keys first, then the object name, the target and finally the argument, because the target's
 * operation decides which argument type is accepted. The checks rely on ctx.fail not returning,
 * since the code after them uses what they have just established. A call is kept as names and
 * text, which invoke hands to the current engine at click time.
 */
#include "platform/ui/button_call.h"

#include "platform/core/engine.h"
#include "platform/core/field_codecs.h"

#include <cmath>

namespace platform {

namespace {

// A button's argument goes through the operation's own checked parser at load, so a value the
// operation would refuse in play (out of its range, beyond float range) is a content error.
void checkArgument(const OperationInfo& op, const std::optional<std::string>& argument, const std::string& target,
                   LoadContext& ctx) {
    try {
        op.checkArgument(argument);
    } catch (const std::invalid_argument& e) {
        ctx.fail(target + " takes " + (op.argument == ArgKind::Int ? "an integer" : "a number") + ": " + e.what());
    }
}

} // namespace

// Returns false as well when there is no current engine.
bool ButtonCall::invoke() const {
    Engine* engine = Engine::current();
    return engine && engine->callOperation(object, component, operation, argument);
}

Json FieldCodec<ButtonCall>::write(const ButtonCall& v) {
    Json out{{"object", v.object}, {"call", v.component + "." + v.operation}};
    if (v.argument) out["arg"] = *v.argument;
    return out;
}

void FieldCodec<ButtonCall>::read(const Json& j, ButtonCall& v, LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected a call {\"object\": \"Name\", \"call\": \"Type.Operation\", \"arg\": ...}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A "doc" key is let through, but its value is not kept.
        if (it.key() != "object" && it.key() != "call" && it.key() != "arg" && it.key() != "doc") {
            withPath(ctx, it.key(), [&] { ctx.fail("unknown key of a button call (expected object, call or arg)"); });
        }
    }
    // Filled locally and moved into v only at the end, so a refused call leaves v as it was.
    ButtonCall call;
    if (!j.contains("object") || !j["object"].is_string() || j["object"].get<std::string>().empty()) {
        withPath(ctx, "object", [&] { ctx.fail("expected the name of the object to call"); });
    }
    call.object = j["object"].get<std::string>();
    if (!j.contains("call") || !j["call"].is_string()) {
        withPath(ctx, "call", [&] { ctx.fail("expected \"Type.Operation\""); });
    }
    const std::string target = j["call"].get<std::string>();
    const std::size_t dot = target.find('.');
    withPath(ctx, "call", [&] {
        // Exactly one dot, with text on both sides: "PauseM.RestartScene" splits at index 6, while
        // ".Run", "Type." and "A.B.C" are refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == target.size() || target.find('.', dot + 1) != std::string::npos) {
            ctx.fail("expected \"Type.Operation\", found '" + target + "'");
        }
        call.component = target.substr(0, dot);
        call.operation = target.substr(dot + 1);
        const TypeInfo* type = TypeRegistry::instance().find(call.component);
        if (!type) ctx.fail("unknown component type '" + call.component + "'");
        if (!type->operation(call.operation)) {
            ctx.fail(call.component + " has no operation '" + call.operation + "'");
        }
    });
    // Both lookups can be dereferenced here because the block above has already failed for an
    // unknown type or operation.
    const OperationInfo& op = *TypeRegistry::instance().find(call.component)->operation(call.operation);
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        withPath(ctx, "arg", [&] {
            switch (op.argument) {
            case ArgKind::None: ctx.fail(target + " takes no argument");
            case ArgKind::Int:
                if (!a.is_number_integer()) ctx.fail(target + " takes an integer");
                call.argument = std::to_string(a.get<long long>());
                checkArgument(op, call.argument, target, ctx);
                break;
            case ArgKind::Float:
                if (!a.is_number()) ctx.fail(target + " takes a number");
                // Whole numbers pass too, and the JSON spelling of the number is what the
                // operation's parser then checks.
                call.argument = a.dump();
                checkArgument(op, call.argument, target, ctx);
                break;
            case ArgKind::String:
                if (!a.is_string()) ctx.fail(target + " takes a text");
                call.argument = a.get<std::string>();
                break;
            }
        });
    } else if (op.argument != ArgKind::None) {
        withPath(ctx, "arg", [&] { ctx.fail(target + " needs an argument"); });
    }
    v = std::move(call);
}

} // namespace platform
