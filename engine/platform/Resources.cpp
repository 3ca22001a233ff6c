/*
 * Turns a kind and an extensionless path into a shared asset read from below the root. LoadAsset
 * checks the path, looks in the cache, finds the file by the loader's extensions and runs the
 * loader, which gets this object and so can load further assets from inside its own load. The
 * cache holds weak pointers: it shares assets but keeps none alive. ListAssets takes its names
 * from ListNames and sends each through LoadAsset.
 */
#include "engine/platform/Resources.h"

#include "engine/core/Log.h"

#include <system_error>

namespace Engine {

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {}

// Checks the parts between slashes one by one: "a/b" passes, while "a//b", "a/" and "a/../b" fail
// on an empty or dot part. Joining with the root relies on this, as an absolute path would replace
// the root.
bool Resources::IsValidPath(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find('/', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // The explicit length 2 keeps the NUL in the search set; a plain literal would end before
        // it.
        if (part.empty() || part == "." || part == ".." || part.find_first_of(std::string_view("\\\0", 2)) != part.npos)
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::filesystem::path Resources::FindFile(std::string_view path, const std::vector<std::string>& extensions) const {
    std::error_code ec;
    for (const std::string& extension : extensions) {
        std::filesystem::path file = _root / (std::string(path) + extension);
        if (std::filesystem::is_regular_file(file, ec))
            return file;
    }
    return {};
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view kind, std::string_view path) {
    // An empty path or one that ends in a slash names no item, so it gives nullptr without a log
    // line.
    if (path.empty() || path.back() == '/')
        return nullptr;
    if (!IsValidPath(path)) {
        Log::Error("Resources: invalid resource path '" + std::string(path) + "'");
        return nullptr;
    }
    const AssetLoader* loader = FindAssetLoader(kind);
    if (!loader) {
        Log::Error("Resources: no loader for the asset kind '" + std::string(kind) + "' of '" + std::string(path) +
                   "'");
        return nullptr;
    }
    std::pair<std::string, std::string> key{std::string(kind), std::string(path)};
    const auto cached = _cache.find(key);
    if (cached != _cache.end()) {
        // lock fails once the last owner has let go; the item is then read again and its entry
        // replaced below.
        if (auto asset = cached->second.lock())
            return asset;
    }

    const std::filesystem::path file = FindFile(path, loader->extensions);
    if (file.empty())
        return nullptr;
    // The key is present while its loader runs further up the call stack, so finding it here means
    // a cycle: a loads b, b loads a, and the second request for a ends here.
    if (_loading.contains(key)) {
        Log::Error("Resources: " + file.string() + " refers to itself");
        return nullptr;
    }
    _loading.insert(key);
    std::string error;
    std::shared_ptr<Asset> asset = loader->load(file.string(), *this, error);
    _loading.erase(key);
    if (!asset) {
        Log::Error("Resources: cannot load " + key.first + " '" + key.second +
                   "': " + (error.empty() ? file.string() + ": unreadable" : error));
        // Failures are not cached, so the next call tries the file again.
        return nullptr;
    }
    asset->SetPath(key.second);
    _cache.insert_or_assign(std::move(key), asset);
    return asset;
}

std::vector<std::string> Resources::ListNames(std::string_view kind, std::string_view folder) const {
    std::vector<std::string> names;
    const AssetLoader* loader = FindAssetLoader(kind);
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    if (!loader || (!folder.empty() && !IsValidPath(folder)))
        return names;
    std::set<std::string> found;
    std::error_code ec;
    // An unreadable or missing folder sets ec, which ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(_root / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string file = it->path().filename().string();
        for (const std::string& extension : loader->extensions) {
            // A file named by the extension alone has no item name left.
            if (file.size() <= extension.size() || !file.ends_with(extension))
                continue;
            std::string name = file.substr(0, file.size() - extension.size());
            if (IsValidPath(name))
                found.insert(std::move(name));
        }
    }
    names.assign(found.begin(), found.end());
    return names;
}

std::vector<std::shared_ptr<Asset>> Resources::ListAssets(std::string_view kind, std::string_view folder) {
    if (!FindAssetLoader(kind)) {
        Log::Error("Resources: no loader for the asset kind '" + std::string(kind) + "'");
        return {};
    }
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    if (!folder.empty() && !IsValidPath(folder)) {
        Log::Error("Resources: invalid resource folder '" + std::string(folder) + "'");
        return {};
    }
    std::vector<std::shared_ptr<Asset>> items;
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const std::string& name : ListNames(kind, folder))
        if (auto asset = LoadAsset(kind, prefix + name))
            items.push_back(std::move(asset));
    return items;
}

int Resources::ReleaseUnused() {
    int released = 0;
    for (auto it = _cache.begin(); it != _cache.end();) {
        if (it->second.expired()) {
            it = _cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

int Resources::LoadedCount() const {
    int count = 0;
    for (const auto& [key, asset] : _cache)
        count += asset.expired() ? 0 : 1;
    return count;
}

} // namespace Engine
