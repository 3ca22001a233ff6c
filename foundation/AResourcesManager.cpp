/*
 * Provides the readable type names for the loading log and carries out the batched release of
 * unused assets.
 */
#include "foundation/AResourcesManager.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Korvel {

ENGINE_REGISTER(AResourcesManager) {}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence `std::free` as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void AResourcesManager::OnFrame() {
    if (!_needUnload)
        return;
    // Cleared before the release, so a request made during it stands for the next frame.
    _needUnload = false;
    if (Engine::Resources* resources = Engine::Services::Get<Engine::Resources>())
        resources->ReleaseUnused();
}

} // namespace Korvel
