// Loaders of the asset kinds whose data types live in this folder: texts, textures, sprites and audio clips.
#include "engine/core/CoreTypes.h"
#include "engine/platform/AudioClip.h"
#include "engine/platform/AudioDecoding.h"
#include "engine/platform/Files.h"
#include "engine/platform/ImageDecoding.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/platform/Sprite.h"
#include "engine/platform/TextAsset.h"

namespace Engine {
namespace {

// The bytes go into the asset as they are, with no check of encoding or JSON syntax.
std::shared_ptr<Asset> LoadText(const std::string& file, AssetSource&, std::string& error) {
    auto text = std::make_shared<TextAsset>();
    if (!ReadWholeFile(file, text->text, error))
        return nullptr;
    return text;
}

// Shared by LoadTexture and LoadSprite. It returns the concrete type because a sprite needs the
// decoded size.
std::shared_ptr<Texture> ReadTexture(const std::string& file, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error))
        return nullptr;
    auto texture = std::make_shared<Texture>();
    if (!DecodePng(bytes, *texture, error)) {
        // The decoder sees only bytes, so the path is added here to tell which file was bad.
        error = file + ": " + error;
        return nullptr;
    }
    return texture;
}

std::shared_ptr<Asset> LoadTexture(const std::string& file, AssetSource&, std::string& error) {
    return ReadTexture(file, error);
}

std::shared_ptr<Asset> LoadSprite(const std::string& file, AssetSource&, std::string& error) {
    // The sprite decodes a texture of its own; it does not share one that LoadTexture made from
    // the same file.
    auto texture = ReadTexture(file, error);
    if (!texture)
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    // The size must be copied before the texture pointer is moved away below.
    sprite->width = texture->width;
    sprite->height = texture->height;
    sprite->texture = std::move(texture);
    return sprite;
}

std::shared_ptr<Asset> LoadAudio(const std::string& file, AssetSource&, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, error))
        return nullptr;
    auto clip = std::make_shared<AudioClip>();
    // The comparison is case-sensitive, and whatever does not end in ".ogg" goes to the WAV
    // decoder, a name ending in ".OGG" included.
    const bool ogg = file.ends_with(".ogg");
    if (!(ogg ? DecodeOggVorbis(bytes, *clip, error) : DecodeWav(bytes, *clip, error))) {
        error = file + ": " + error;
        return nullptr;
    }
    return clip;
}

} // namespace

namespace {
// Textures and sprites both list ".png", so the extension alone does not tell which loader is
// meant; the kind does.
ENGINE_ASSET_LOADERS(RegisterPlatformLoaders, AssetLoader{TextAsset::KIND, {".json", ".txt"}, &LoadText},
                     AssetLoader{Texture::KIND, {".png"}, &LoadTexture},
                     AssetLoader{Sprite::KIND, {".png"}, &LoadSprite},
                     AssetLoader{AudioClip::KIND, {".wav", ".ogg"}, &LoadAudio})
} // namespace

void RegisterPlatformTypes() {
    RegisterCoreTypes();
    RegisterPlatformLoaders();
}

} // namespace Engine
