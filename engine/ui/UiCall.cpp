/*
 * Runs a method of a behaviour by its name and reads or writes such a binding as JSON. Load checks
 * the method name against the target's type, while Invoke reports failures at call time through
 * the log and its result.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"

namespace Engine {

bool UiCall::Invoke() const {
    Behaviour* b = target.Get();
    if (!b) {
        Log::Error("UI call '" + method + "': its target is gone");
        return false;
    }
    const CallResult result = b->CallMethod(method, argument);
    if (!result)
        Log::Error("UI call on '" + PathOf(b->Owner()) + "': " + result.error);
    return static_cast<bool>(result);
}

Json FieldCodec<UiCall>::Save(const UiCall& v) {
    Json out = Json::object();
    out["target"] = DumpRef(v.target.Get());
    out["method"] = v.method;
    // A null argument is left out, and Load then leaves it null again.
    if (!v.argument.is_null())
        out["argument"] = v.argument;
    return out;
}

void FieldCodec<UiCall>::Load(UiCall& v, const Json& j, FieldLoadContext& ctx) {
    if (!j.is_object())
        throw FieldError("a bound call is {\"target\": {\"ref\": id}, \"method\": \"Name\", \"argument\": value}");
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "method" && key != "argument")
            throw FieldError("unknown key '" + key + "' in a bound call");
    if (!j.contains("target") || j["target"].is_null())
        throw FieldError("a bound call needs a target");
    // Built apart from v, which stays unchanged if a check below throws.
    UiCall call;
    try {
        FieldCodec<Handle<Behaviour>>::Load(call.target, j["target"], ctx);
    } catch (const FieldError& e) {
        throw FieldError(std::string("target: ") + e.what());
    }
    if (!j.contains("method") || !j["method"].is_string())
        throw FieldError("a bound call needs a method name (a string)");
    call.method = j["method"].get<std::string>();
    // Needs the target loaded first, since its type decides which method names are valid.
    if (!call.target->Type().FindMethod(call.method))
        throw FieldError(call.target->Type().Name() + " has no method '" + call.method + "'");
    if (j.contains("argument"))
        call.argument = j["argument"];
    v = std::move(call);
}

void FieldCodec<UiCall>::Copy(const UiCall& from, UiCall& to, const RefRemap& remap) {
    // The target goes through the remap, so a copy can point at the copied behaviour instead of
    // the source's.
    FieldCodec<Handle<Behaviour>>::Copy(from.target, to.target, remap);
    to.method = from.method;
    to.argument = from.argument;
}

} // namespace Engine
