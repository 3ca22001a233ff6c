/*
 * Keeps the process-wide table of asset loaders, keyed and sorted by kind.
 */
#include "engine/core/Asset.h"

#include "engine/core/Assert.h"

#include <map>

namespace Engine {
namespace {

std::map<std::string, AssetLoader, std::less<>>& Loaders() {
    static std::map<std::string, AssetLoader, std::less<>> loaders;
    return loaders;
}

} // namespace

void RegisterAssetLoader(AssetLoader loader) {
    ENGINE_ASSERT(!Loaders().contains(loader.kind), "an asset kind has two loaders");
    // The key is copied out first because the loader that holds it is moved in the same call.
    std::string kind = loader.kind;
    Loaders().insert_or_assign(std::move(kind), std::move(loader));
}

const AssetLoader* FindAssetLoader(std::string_view kind) {
    const auto it = Loaders().find(kind);
    // Map nodes do not move, so this pointer stays valid while further kinds are registered.
    return it == Loaders().end() ? nullptr : &it->second;
}

std::vector<std::string> AssetKinds() {
    std::vector<std::string> kinds;
    for (const auto& [kind, loader] : Loaders())
        kinds.push_back(kind);
    return kinds;
}

} // namespace Engine
