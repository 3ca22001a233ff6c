#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Base of every loadable asset (templates, materials, sprites, textures, audio clips, animation clips,
/// controller graphs). Assets are shared: whoever refers to one holds a shared pointer to it.
class Asset {
public:
    virtual ~Asset() = default;
    /// The resource path it was loaded from ("Folder/Name", no extension); empty for assets made in code.
    const std::string& Path() const { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }
    /// The kind name used in files and loaders: "template", "material", "sprite", "texture", "audio",
    /// "animation", "controller", "text".
    virtual const char* Kind() const = 0;

private:
    std::string _path;
};

/// A field that refers to an asset of type T (T declares `static constexpr const char* KIND`).
template <class T> using AssetRef = std::shared_ptr<T>;

/// Where scene and template files find the assets they name. The resource folders implement it.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// The asset of `kind` at `path`, or nullptr when there is none. An asset that exists but cannot be read is
    /// logged by the source and also gives nullptr.
    virtual std::shared_ptr<Asset> LoadAsset(std::string_view kind, std::string_view path) = 0;
};

/// Turns one file of the content folders into an asset of one kind. Each kind has one loader, registered by the
/// registration function of the folder that owns the kind (ENGINE_ASSET_LOADERS).
struct AssetLoader {
    std::string kind;
    /// File extensions tried in order after the resource path, such as {".json"} or {".wav", ".ogg"}.
    std::vector<std::string> extensions;
    /// Reads `file` (a full file path). On failure returns nullptr and sets `error` to a message naming the file;
    /// `source` resolves the other assets the file names.
    std::function<std::shared_ptr<Asset>(const std::string& file, AssetSource& source, std::string& error)> load;
};

/// Asserts when the kind already has a loader.
void RegisterAssetLoader(AssetLoader loader);
/// The loader of `kind`, or nullptr.
const AssetLoader* FindAssetLoader(std::string_view kind);
/// Every registered kind, sorted by name.
std::vector<std::string> AssetKinds();

} // namespace Engine

/// Defines `void Function()`, which registers the given loaders the first time it runs and does nothing after; the
/// folder's registration function (RegisterRenderTypes()...) calls it:
///     ENGINE_ASSET_LOADERS(RegisterTextLoader, AssetLoader{"text", {".json", ".txt"}, &LoadText})
#define ENGINE_ASSET_LOADERS(Function, ...)                                                                            \
    void Function() {                                                                                                  \
        [[maybe_unused]] static const bool registered = [] {                                                           \
            for (const ::Engine::AssetLoader& loader : {__VA_ARGS__})                                                  \
                ::Engine::RegisterAssetLoader(loader);                                                                 \
            return true;                                                                                               \
        }();                                                                                                           \
    }
