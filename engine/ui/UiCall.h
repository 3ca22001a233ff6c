#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <string>

namespace Engine {

/// A call bound in a scene or template file: a registered method (TypeBuilder::Method) of a behaviour, with an
/// optional argument. Written {"target": {"ref": id}, "method": "Name", "argument": value}; "argument" may be
/// left out. Loading checks that the target is a behaviour that has the method.
struct UiCall {
    Handle<Behaviour> target;
    std::string method;
    Json argument; ///< null: the method takes none (or its default)

    /// Calls the method now. False, with an error logged, when the target is gone, lacks the method or cannot take
    /// the argument.
    bool Invoke() const;
};

/// Saved and loaded as written above; kind ComponentRef, since what a bound call names is a component.
template <> struct FieldCodec<UiCall> {
    static constexpr FieldKind KIND = FieldKind::ComponentRef;
    static Json Save(const UiCall& v);
    static void Load(UiCall& v, const Json& j, FieldLoadContext& ctx);
    static void Copy(const UiCall& from, UiCall& to, const RefRemap& remap);
};

} // namespace Engine
