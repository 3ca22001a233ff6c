#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

/// The platform services the running application chose at start-up (the preference store, the resource folders,
/// the random source, the device...), looked up by interface type. The application installs them before the first
/// scene loads and keeps them alive while it runs; tests install fakes. Not owned; main thread only.
class Services {
public:
    template <class T> static void Set(T* service) {
        if (service)
            Table()[std::type_index(typeid(T))] = service;
        else
            Table().erase(std::type_index(typeid(T)));
    }
    /// The installed service of interface T, or nullptr.
    template <class T> static T* Get() {
        const auto it = Table().find(std::type_index(typeid(T)));
        return it == Table().end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Every installed service, for a snapshot that a test restores afterwards.
    static std::unordered_map<std::type_index, void*> All() { return Table(); }
    static void RestoreAll(std::unordered_map<std::type_index, void*> table) { Table() = std::move(table); }

private:
    static std::unordered_map<std::type_index, void*>& Table() {
        static std::unordered_map<std::type_index, void*> table;
        return table;
    }
};

/// Installs a service for the lifetime of the object and restores the previous one afterwards. Scopes nest: end
/// them in the reverse order of their start (as locals do).
template <class T> class ScopedService {
public:
    explicit ScopedService(T* service) : _previous(Services::Get<T>()) { Services::Set<T>(service); }
    ~ScopedService() { Services::Set<T>(_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T* _previous;
};

/// Installs several services and, at Restore() or its end, puts back what each one replaced, newest first.
class ServiceScope {
public:
    ServiceScope() = default;
    ~ServiceScope() { Restore(); }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

    template <class T> void Set(T* service) {
        T* previous = Services::Get<T>();
        _undo.push_back([previous] { Services::Set<T>(previous); });
        Services::Set<T>(service);
    }
    void Restore() {
        while (!_undo.empty()) {
            _undo.back()();
            _undo.pop_back();
        }
    }

private:
    std::vector<std::function<void()>> _undo;
};

} // namespace Engine
