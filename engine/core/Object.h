#pragma once

#include <cstdint>
#include <type_traits>

namespace Engine {

/// Base of everything a handle can point at (scene objects and components). Each live object owns a slot in a
/// process-wide table; destroying the object bumps the slot's generation, so every handle to it reads as empty
/// from that moment even while the memory is still held for the rest of the frame.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed (its handles read as empty).
    bool IsAlive() const { return _alive; }

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

    /// True when (slot, generation) still names a live object.
    static bool IsAlive(uint32_t slot, uint32_t generation);

protected:
    /// Ends the object's life as far as handles are concerned; called by the scene when it is destroyed.
    void Kill();
    friend class Scene;

private:
    uint32_t _slot;
    uint32_t _generation;
    bool _alive = true;
};

/// A non-owning reference to a scene object or component that reads as empty once the target is destroyed.
/// Copying a template remaps handles that point inside the copied tree (see Template).
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    /// The target, or nullptr when empty or destroyed.
    T* Get() const { return _ptr && Object::IsAlive(_slot, _generation) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset(T* target = nullptr) {
        _ptr = target;
        if (target) {
            const Object* o = target;
            _slot = o->Slot();
            _generation = o->Generation();
        } else {
            _slot = _generation = 0;
        }
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    T* _ptr = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

} // namespace Engine
