#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;
class Behaviour;
class SceneObject;

/// The per-frame hooks a behaviour class overrides (TypeInfo::Hooks); the scene calls only these.
enum HookBits : uint8_t { HOOK_FRAME = 1, HOOK_END_OF_FRAME = 2, HOOK_PHYSICS = 4 };

namespace Detail {
/// Drops the compiler's spelling of anonymous namespaces ("{anonymous}::", "(anonymous namespace)::").
std::string WithoutAnonymousNamespaces(std::string_view name);

/// The qualified name of class T ("Korvel::Player"), read from the function's signature as the compiler spells it.
template <class T> std::string QualifiedName() {
    const std::string_view signature = __PRETTY_FUNCTION__; // "... [with T = Korvel::Player; ...]" or "[T = ...]"
    const size_t from = signature.find("T = ") + 4;
    const size_t to = signature.find_first_of(";]", from);
    return WithoutAnonymousNamespaces(signature.substr(from, to - from));
}

/// `bit` when the hook was declared below Behaviour, found from the class named in the member pointer's type.
template <class Declarer> constexpr uint8_t HookBit(void (Declarer::*)(), uint8_t bit) {
    return std::is_same_v<Declarer, Behaviour> ? 0 : bit;
}
} // namespace Detail

/// What a registered field holds; drives files, copies and dumps.
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    AssetRef,
    List
};
const char* ToString(FieldKind kind);

/// A field value that does not fit its field; the scene loader adds the file and JSON location.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Maps the objects and components of an original tree to their copies while a template is copied.
class RefRemap {
public:
    void Add(const Object* original, Object* copy) { _map.emplace(original, copy); }
    /// The copy of `original`, or nullptr when it lies outside the copied tree.
    Object* Find(const Object* original) const {
        const auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

/// What a field needs from the file being loaded: references by local id and assets by path.
class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    /// The object or component named by a reference value ({"ref": id}); throws FieldError when dangling.
    virtual Object* ResolveRef(const Json& value) = 0;
    /// The asset of `kind` at the path given by `value` (a string); throws FieldError when there is none.
    virtual std::shared_ptr<Asset> ResolveAsset(std::string_view kind, const Json& value) = 0;
};

/// Names of an enumeration's values for files and dumps; specialise with ENGINE_ENUM_NAMES. Values without
/// names are written as numbers; files may give either.
template <class E> struct EnumNames { static constexpr std::array<const char*, 0> NAMES{}; };

#define ENGINE_ENUM_NAMES(Enum, ...)                                                                                   \
    template <> struct Engine::EnumNames<Enum> { static constexpr std::array NAMES{__VA_ARGS__}; }

/// The path of an object from its top-level ancestor, names joined by "/".
std::string PathOf(const SceneObject* object);
/// A reference as written in dumps: the object's path (and the component's type), or null.
Json DumpRef(const Object* target);

/// How one kind of member is read from a file, written to a dump and copied. Specialised below.
template <class T, class = void> struct FieldCodec;

template <class T> struct ValueCodec {
    static void Copy(const T& from, T& to, const RefRemap&) { to = from; }
};

namespace Detail {
float Number(const Json& j);
template <int N> std::array<float, N> Numbers(const Json& j) {
    if (!j.is_array() || j.size() != N)
        throw FieldError("expected an array of " + std::to_string(N) + " numbers");
    std::array<float, N> out{};
    for (int i = 0; i < N; ++i)
        out[static_cast<size_t>(i)] = Number(j[static_cast<size_t>(i)]);
    return out;
}
} // namespace Detail

template <> struct FieldCodec<bool> : ValueCodec<bool> {
    static constexpr FieldKind KIND = FieldKind::Bool;
    static Json Save(const bool& v) { return v; }
    static void Load(bool& v, const Json& j, FieldLoadContext&) {
        if (!j.is_boolean())
            throw FieldError("expected true or false");
        v = j.get<bool>();
    }
};

template <> struct FieldCodec<int> : ValueCodec<int> {
    static constexpr FieldKind KIND = FieldKind::Int;
    static Json Save(const int& v) { return v; }
    static void Load(int& v, const Json& j, FieldLoadContext&) {
        if (!j.is_number_integer())
            throw FieldError("expected an integer");
        v = j.get<int>();
    }
};

template <> struct FieldCodec<float> : ValueCodec<float> {
    static constexpr FieldKind KIND = FieldKind::Float;
    static Json Save(const float& v) { return v; }
    static void Load(float& v, const Json& j, FieldLoadContext&) { v = Detail::Number(j); }
};

template <> struct FieldCodec<std::string> : ValueCodec<std::string> {
    static constexpr FieldKind KIND = FieldKind::String;
    static Json Save(const std::string& v) { return v; }
    static void Load(std::string& v, const Json& j, FieldLoadContext&) {
        if (!j.is_string())
            throw FieldError("expected a string");
        v = j.get<std::string>();
    }
};

template <> struct FieldCodec<Vec2> : ValueCodec<Vec2> {
    static constexpr FieldKind KIND = FieldKind::Vec2;
    static Json Save(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void Load(Vec2& v, const Json& j, FieldLoadContext&) {
        const auto n = Detail::Numbers<2>(j);
        v = {n[0], n[1]};
    }
};

template <> struct FieldCodec<Vec3> : ValueCodec<Vec3> {
    static constexpr FieldKind KIND = FieldKind::Vec3;
    static Json Save(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Load(Vec3& v, const Json& j, FieldLoadContext&) {
        const auto n = Detail::Numbers<3>(j);
        v = {n[0], n[1], n[2]};
    }
};

template <> struct FieldCodec<Vec4> : ValueCodec<Vec4> {
    static constexpr FieldKind KIND = FieldKind::Vec4;
    static Json Save(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Load(Vec4& v, const Json& j, FieldLoadContext&) {
        const auto n = Detail::Numbers<4>(j);
        v = {n[0], n[1], n[2], n[3]};
    }
};

/// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quat> : ValueCodec<Quat> {
    static constexpr FieldKind KIND = FieldKind::Quat;
    static Json Save(const Quat& v) {
        const Vec3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Load(Quat& v, const Json& j, FieldLoadContext&) {
        const auto n = Detail::Numbers<3>(j);
        v = Quat::Euler(n[0], n[1], n[2]);
    }
};

/// Colours are [r, g, b, a] (or [r, g, b] with alpha 1), channels 0..1.
template <> struct FieldCodec<Color> : ValueCodec<Color> {
    static constexpr FieldKind KIND = FieldKind::Color;
    static Json Save(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Load(Color& v, const Json& j, FieldLoadContext&) {
        if (j.is_array() && j.size() == 3) {
            const auto n = Detail::Numbers<3>(j);
            v = {n[0], n[1], n[2], 1.0f};
            return;
        }
        const auto n = Detail::Numbers<4>(j);
        v = {n[0], n[1], n[2], n[3]};
    }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : ValueCodec<E> {
    static constexpr FieldKind KIND = FieldKind::Enum;
    static Json Save(const E& v) {
        const auto n = static_cast<long long>(v);
        const auto& names = EnumNames<E>::NAMES;
        if (n >= 0 && static_cast<size_t>(n) < names.size())
            return names[static_cast<size_t>(n)];
        return n;
    }
    static void Load(E& v, const Json& j, FieldLoadContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<long long>());
            return;
        }
        if (j.is_string()) {
            const auto& names = EnumNames<E>::NAMES;
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            throw FieldError("unknown value '" + j.get<std::string>() + "'");
        }
        throw FieldError("expected a name or a number");
    }
};

template <class T> struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr FieldKind KIND = std::is_same_v<T, SceneObject> ? FieldKind::ObjectRef : FieldKind::ComponentRef;
    static Json Save(const Handle<T>& v) { return DumpRef(v.Get()); }
    static void Load(Handle<T>& v, const Json& j, FieldLoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        Object* target = ctx.ResolveRef(j);
        T* typed = dynamic_cast<T*>(target);
        if (!typed)
            throw FieldError("the reference does not name a " + std::string(KIND == FieldKind::ObjectRef
                                                                                ? "scene object"
                                                                                : "component of the field's type"));
        v.Reset(typed);
    }
    static void Copy(const Handle<T>& from, Handle<T>& to, const RefRemap& remap) {
        T* target = from.Get();
        if (Object* mapped = target ? remap.Find(target) : nullptr)
            to.Reset(dynamic_cast<T*>(mapped));
        else
            to = from;
    }
};

template <class T> struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr FieldKind KIND = FieldKind::AssetRef;
    static Json Save(const std::shared_ptr<T>& v) { return v ? Json(v->Path()) : Json(nullptr); }
    static void Load(std::shared_ptr<T>& v, const Json& j, FieldLoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        v = std::dynamic_pointer_cast<T>(ctx.ResolveAsset(T::KIND, j));
        if (!v)
            throw FieldError(std::string("the asset is not a ") + T::KIND);
    }
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const RefRemap&) { to = from; }
};

template <class T> struct FieldCodec<std::vector<T>> {
    using Element = FieldCodec<T>;
    static constexpr FieldKind KIND = FieldKind::List;
    static Json Save(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(Element::Save(e));
        return out;
    }
    static void Load(std::vector<T>& v, const Json& j, FieldLoadContext& ctx) {
        if (!j.is_array())
            throw FieldError("expected an array");
        std::vector<T> loaded(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Element::Load(loaded[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(loaded);
    }
    static void Copy(const std::vector<T>& from, std::vector<T>& to, const RefRemap& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i)
            Element::Copy(from[i], to[i], remap);
    }
};

/// One registered field of a component type.
struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<Json(const Component&)> save;
    std::function<void(Component&, const Json&, FieldLoadContext&)> load;
    std::function<void(const Component&, Component&, const RefRemap&)> copy;
};

/// What a call by name came to; true when the method ran to its end.
struct CallResult {
    enum class Status { Done, NoMethod, BadArgument, Failed };
    Status status = Status::Done;
    std::string error; ///< what went wrong, for the caller's log line; empty when Done
    explicit operator bool() const { return status == Status::Done; }
};

/// A method that content may call by name (a button bound in a scene file, an animation event, a timed call).
/// The argument is the bound value from the file, or null.
struct MethodInfo {
    std::string name;
    /// Converts the argument to the method's parameter and calls it. An argument that does not convert gives
    /// BadArgument and no call; anything thrown by the method itself passes through (Behaviour::CallMethod
    /// catches it).
    std::function<CallResult(Component&, const Json& argument)> call;
};

/// Everything the engine knows of one component class: its name, base, factory, execution order, fields and
/// named methods. Types register once, from a static initialiser (ENGINE_REGISTER).
class TypeInfo {
public:
    /// The class's qualified name, "Engine::Camera" or "Korvel::Cam".
    const std::string& Name() const { return _name; }
    /// The name without its namespaces, "Camera"; what scene files usually write.
    std::string_view ShortName() const { return std::string_view(_name).substr(_shortAt); }
    /// The direct base's type; null at the root (Component).
    const TypeInfo* Base() const { return _base; }
    /// Lower runs first; inherited from the base unless the class sets its own.
    int ExecutionOrder() const { return _order; }
    /// The per-frame hooks (HookBits) this class or one of its bases overrides; 0 for plain components.
    uint8_t Hooks() const { return _hooks; }
    bool IsAbstract() const { return !_create; }
    bool IsA(const TypeInfo& other) const;
    /// A new instance, not attached to any object; nullptr for abstract types.
    std::unique_ptr<Component> Create() const;

    /// The field named `name` of this type or a base, or nullptr.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    /// Every field, the base's first, in declaration order.
    void ForEachField(const std::function<void(const FieldInfo&)>& visit) const;

    /// The registered type of this qualified name, or of this short name when exactly one type has it; nullptr
    /// otherwise.
    static const TypeInfo* Find(std::string_view name);
    /// As Find; on failure `error` says why: no such type, or a short name that several namespaces register
    /// (naming the candidates).
    static const TypeInfo* Resolve(std::string_view name, std::string& error);

private:
    template <class C> friend class TypeBuilder;
    friend class Component;
    TypeInfo() = default;

    std::string _name;
    size_t _shortAt = 0; ///< where the short name starts in _name
    const TypeInfo* _base = nullptr;
    int _order = 0;
    uint8_t _hooks = 0;
    std::function<std::unique_ptr<Component>()> _create;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;

    /// Asserts on a qualified name registered twice (two classes of one name in one namespace).
    static TypeInfo& Register(std::string qualifiedName);
};

/// Declares the fields and named methods of component class C, inside ENGINE_REGISTER.
template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class M> TypeBuilder& Field(const char* name, M C::*member) {
        using Codec = FieldCodec<M>;
        _info._fields.push_back(FieldInfo{
            name, Codec::KIND, [member](const Component& c) { return Codec::Save(static_cast<const C&>(c).*member); },
            [member](Component& c, const Json& j, FieldLoadContext& ctx) {
                Codec::Load(static_cast<C&>(c).*member, j, ctx);
            },
            [member](const Component& from, Component& to, const RefRemap& remap) {
                Codec::Copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, remap);
            }});
        return *this;
    }

    /// A field read and written through accessors (for state kept behind a setter).
    template <class V> TypeBuilder& Property(const char* name, V (C::*get)() const, void (C::*set)(V)) {
        using T = std::remove_cvref_t<V>;
        using Codec = FieldCodec<T>;
        _info._fields.push_back(FieldInfo{
            name, Codec::KIND, [get](const Component& c) { return Codec::Save((static_cast<const C&>(c).*get)()); },
            [set](Component& c, const Json& j, FieldLoadContext& ctx) {
                T v{};
                Codec::Load(v, j, ctx);
                (static_cast<C&>(c).*set)(v);
            },
            [get, set](const Component& from, Component& to, const RefRemap& remap) {
                T v{};
                Codec::Copy((static_cast<const C&>(from).*get)(), v, remap);
                (static_cast<C&>(to).*set)(v);
            }});
        return *this;
    }

    /// Run-time state shown in dumps and watches: saved through its getter, refused by scene files ("read-only")
    /// and not carried over to copies, which start from their own initial state.
    template <class V> TypeBuilder& ReadOnly(const char* name, V (C::*get)() const) {
        using Codec = FieldCodec<std::remove_cvref_t<V>>;
        _info._fields.push_back(FieldInfo{
            name, Codec::KIND, [get](const Component& c) { return Codec::Save((static_cast<const C&>(c).*get)()); },
            [](Component&, const Json&, FieldLoadContext&) { throw FieldError("read-only: run-time state"); },
            [](const Component&, Component&, const RefRemap&) {}});
        return *this;
    }

    TypeBuilder& Method(const char* name, void (C::*method)()) {
        _info._methods.push_back({name, [method](Component& c, const Json&) {
                                      (static_cast<C&>(c).*method)();
                                      return CallResult{};
                                  }});
        return *this;
    }
    template <class A> TypeBuilder& Method(const char* name, void (C::*method)(A)) {
        using T = std::remove_cvref_t<A>;
        _info._methods.push_back({name, [method](Component& c, const Json& arg) {
                                      T value{};
                                      if (!arg.is_null()) {
                                          try {
                                              value = arg.get<T>();
                                          } catch (const Json::exception& e) {
                                              return CallResult{CallResult::Status::BadArgument,
                                                                "the argument " + arg.dump() + " does not fit (" +
                                                                    e.what() + ")"};
                                          }
                                      }
                                      (static_cast<C&>(c).*method)(value);
                                      return CallResult{};
                                  }});
        return *this;
    }

    TypeBuilder& Order(int executionOrder) {
        _info._order = executionOrder;
        return *this;
    }

    static TypeInfo& Build(std::string qualifiedName, const TypeInfo* base, void (*declare)(TypeBuilder&)) {
        TypeInfo& info = TypeInfo::Register(std::move(qualifiedName));
        info._base = base;
        info._order = base ? base->ExecutionOrder() : 0;
        info._hooks = C::template EngineOverriddenHooks_<C>();
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info._create = [] { return std::unique_ptr<Component>(new C()); };
        TypeBuilder builder(info);
        declare(builder);
        return info;
    }

private:
    TypeInfo& _info;
};

} // namespace Engine

/// Inside a component class: declares its type information. `Base` is the direct base class.
#define ENGINE_COMPONENT(Class, BaseClass)                                                                             \
public:                                                                                                                \
    using Super = BaseClass;                                                                                           \
    static const ::Engine::TypeInfo& StaticType();                                                                     \
    const ::Engine::TypeInfo& Type() const override {                                                                  \
        return StaticType();                                                                                           \
    }                                                                                                                  \
    /* Inside the class, so that private and protected overrides can be named. */                                      \
    template <class Self_> static constexpr uint8_t EngineOverriddenHooks_() {                                         \
        if constexpr (std::is_base_of_v<::Engine::Behaviour, Self_>)                                                   \
            return ::Engine::Detail::HookBit(&Self_::OnFrame, ::Engine::HOOK_FRAME) |                                  \
                   ::Engine::Detail::HookBit(&Self_::OnEndOfFrame, ::Engine::HOOK_END_OF_FRAME) |                      \
                   ::Engine::Detail::HookBit(&Self_::OnPhysicsStep, ::Engine::HOOK_PHYSICS);                           \
        else                                                                                                           \
            return 0;                                                                                                  \
    }                                                                                                                  \
                                                                                                                       \
private:

/// In the class's .cpp, inside its namespace: defines the class's type information and opens the body that
/// declares its fields, named methods and execution order through `t`:
///     ENGINE_REGISTER(Player) { t.Field("speed", &Player::speed).Method("RunAgain", &Player::RunAgain); }
/// The type is registered under its qualified name the first time StaticType() runs: each library lists its
/// types in a registration function (RegisterCoreTypes(), RegisterGameTypes()...) that the application and the
/// tests call before loading scene files.
#define ENGINE_REGISTER(Class)                                                                                         \
    static void Class##_DeclareType(::Engine::TypeBuilder<Class>& t);                                                  \
    const ::Engine::TypeInfo& Class::StaticType() {                                                                    \
        static const ::Engine::TypeInfo& info = ::Engine::TypeBuilder<Class>::Build(                                   \
            ::Engine::Detail::QualifiedName<Class>(), &Class::Super::StaticType(), &Class##_DeclareType);              \
        return info;                                                                                                   \
    }                                                                                                                  \
    static void Class##_DeclareType([[maybe_unused]] ::Engine::TypeBuilder<Class>& t)

namespace Engine {
/// Registers the given component types now (their StaticType()), for registration functions and tests.
template <class... Types> void RegisterTypes() {
    (Types::StaticType(), ...);
}
} // namespace Engine
