#pragma once

#include "engine/core/Asset.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// The game's resource folders: the content root, and in it one file per item. An item's path is
/// "Folder/Name" with "/" between folders and no extension; its kind's loader (ENGINE_ASSET_LOADER) tells which
/// extensions to try, in order. Loaded assets are shared: loading a path again returns the same asset while
/// anything still holds it, and an asset is freed as soon as nothing refers to it any more.
/// A missing item is no error (nullptr). An item that exists but cannot be read, a path that leaves the root
/// ("..") and a kind without a loader are each logged once per call and also give nullptr. Main thread only.
class Resources final : public AssetSource {
public:
    /// Serves the files below `root`; a root that does not exist serves nothing.
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) override;
    /// The item of T's kind at `path`, or nullptr.
    template <class T> std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(T::KIND, path));
    }

    /// The names of the items of `kind` directly in `folder` ("" for the root; a trailing "/" is allowed),
    /// sorted by name in byte order. A name given by files of several extensions is listed once.
    std::vector<std::string> ListNames(std::string_view kind, std::string_view folder) const;
    /// Every item of `kind` directly in `folder`, in ListNames order; items that cannot be read are logged and
    /// left out.
    std::vector<std::shared_ptr<Asset>> ListAssets(std::string_view kind, std::string_view folder);
    template <class T> std::vector<std::shared_ptr<T>> List(std::string_view folder) {
        std::vector<std::shared_ptr<T>> items;
        for (auto& asset : ListAssets(T::KIND, folder))
            if (auto item = std::dynamic_pointer_cast<T>(std::move(asset)))
                items.push_back(std::move(item));
        return items;
    }

    /// Forgets the assets that nothing refers to any more (their memory is already given back); returns how
    /// many were forgotten.
    int ReleaseUnused();
    /// How many loaded assets are still referred to.
    int LoadedCount() const;

    /// Whether `path` is a well-formed resource path: not empty, relative, no "." or ".." parts, no empty parts,
    /// no backslash or NUL.
    static bool IsValidPath(std::string_view path);

private:
    /// The file that holds `path` for a kind tried with `extensions`, or an empty path.
    std::filesystem::path FindFile(std::string_view path, const std::vector<std::string>& extensions) const;

    std::filesystem::path _root;
    std::map<std::pair<std::string, std::string>, std::weak_ptr<Asset>, std::less<>> _cache;
    /// Items being loaded, so that a file that names itself (directly or through others) fails instead of
    /// recursing without end.
    std::set<std::pair<std::string, std::string>> _loading;
};

} // namespace Engine
