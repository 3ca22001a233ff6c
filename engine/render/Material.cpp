/*
 * Stores a material's named colours and numbers and reads materials from JSON. The name "_Color"
 * stands for the color field and other names live in maps, so SetColor, GetColor and HasColor must
 * agree on that one case. LoadMaterialFile reads the document and passes it to FromJson, whose
 * helpers throw on bad values; FromJson turns what they throw into an error text and a null
 * result, so a half-read material is not handed out.
 */
#include "engine/render/Material.h"

#include <array>
#include <set>
#include <stdexcept>

namespace Engine {

// Looks the name up first, so a string is built only for a name that is new.
void Material::SetColor(std::string_view name, Color value) {
    if (name == "_Color") {
        color = value;
        return;
    }
    if (const auto it = _colors.find(name); it != _colors.end())
        it->second = value;
    else
        _colors.emplace(std::string(name), value);
}

// The fallback plays no part for "_Color", which is always present.
Color Material::GetColor(std::string_view name, Color fallback) const {
    if (name == "_Color")
        return color;
    const auto it = _colors.find(name);
    return it == _colors.end() ? fallback : it->second;
}

bool Material::HasColor(std::string_view name) const {
    return name == "_Color" || _colors.contains(name);
}

void Material::SetFloat(std::string_view name, float value) {
    if (const auto it = _floats.find(name); it != _floats.end())
        it->second = value;
    else
        _floats.emplace(std::string(name), value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const auto it = _floats.find(name);
    return it == _floats.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view name) const {
    return _floats.contains(name);
}

// Colours and numbers set on the copy leave the original alone, and only the copy's path is reset.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->SetPath("");
    return copy;
}

namespace {

// Thrown by the parsing helpers and caught in FromJson, so each check can stop the whole read
// without passing a result back up.
struct MaterialFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Alpha defaults to 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1). The size check also keeps the loop
// within c. Values are not clamped, so those above 1 pass through.
Color ColorOf(const Json& j, const std::string& what) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw MaterialFileError(what + " must be [r, g, b] or [r, g, b, a]");
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            throw MaterialFileError(what + " holds something that is not a number");
        c[i] = j[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

// The size is tested before the elements, as the later tests index j[0] and j[1].
Vec2 Vec2Of(const Json& j, const std::string& what) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw MaterialFileError(what + " must be [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

// The position in names becomes the enum's value: "additive" in {"opaque", "alpha", "additive"} is
// 2. The lists in FromJson must therefore follow the order of the enumerators. A value that is not
// a string ends in the same error as an unknown name.
template <class E, size_t N> E EnumOf(const Json& j, const char* key, const std::array<const char*, N>& names) {
    if (j.is_string())
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i])
                return static_cast<E>(i);
    std::string list;
    for (size_t i = 0; i < N; ++i)
        list += std::string(i ? ", " : "") + names[i];
    throw MaterialFileError(std::string("\"") + key + "\" must be one of " + list);
}

std::shared_ptr<Asset> LoadMaterialFile(const std::string& file, AssetSource& source, std::string& error) {
    Json doc;
    if (!ReadJsonFile(file, doc, error))
        return nullptr;
    return Material::FromJson(doc, file, &source, error);
}

} // namespace

std::shared_ptr<Material> Material::FromJson(const Json& doc, const std::string& file, AssetSource* assets,
                                             std::string& error) {
    static const std::set<std::string> known = {"shader",       "blend",         "doubleSided", "color", "texture",
                                                "textureScale", "textureOffset", "colors",      "floats"};
    try {
        if (!doc.is_object())
            throw MaterialFileError("a material file holds an object");
        // Unknown keys are refused, so a misspelt one is reported instead of silently ignored. A
        // new key must be added to known as well.
        for (const auto& [key, value] : doc.items())
            if (!known.contains(key))
                throw MaterialFileError("unknown key \"" + key + "\"");
        auto m = std::make_shared<Material>();
        if (doc.contains("shader"))
            m->shader = EnumOf<Shader>(doc["shader"], "shader", std::array{"lit", "unlit", "sky", "particle"});
        // Has to stand between the two reads: a particle material blends by alpha unless the file
        // says otherwise, so "particle" with "additive" ends up additive.
        if (m->shader == Shader::Particle)
            m->blend = Blend::Alpha;
        if (doc.contains("blend"))
            m->blend = EnumOf<Blend>(doc["blend"], "blend", std::array{"opaque", "alpha", "additive"});
        if (doc.contains("doubleSided")) {
            if (!doc["doubleSided"].is_boolean())
                throw MaterialFileError("\"doubleSided\" must be true or false");
            m->doubleSided = doc["doubleSided"].get<bool>();
        }
        if (doc.contains("color"))
            m->color = ColorOf(doc["color"], "\"color\"");
        if (doc.contains("textureScale"))
            m->textureScale = Vec2Of(doc["textureScale"], "\"textureScale\"");
        if (doc.contains("textureOffset"))
            m->textureOffset = Vec2Of(doc["textureOffset"], "\"textureOffset\"");
        if (doc.contains("colors")) {
            if (!doc["colors"].is_object())
                throw MaterialFileError("\"colors\" must map names to colours");
            // Goes through SetColor, so a "_Color" entry here replaces the value that "color" set
            // above.
            for (const auto& [name, value] : doc["colors"].items())
                m->SetColor(name, ColorOf(value, "colour \"" + name + "\""));
        }
        if (doc.contains("floats")) {
            if (!doc["floats"].is_object())
                throw MaterialFileError("\"floats\" must map names to numbers");
            for (const auto& [name, value] : doc["floats"].items()) {
                if (!value.is_number())
                    throw MaterialFileError("float \"" + name + "\" must be a number");
                m->SetFloat(name, value.get<float>());
            }
        }
        // A null texture counts as none. Without an AssetSource any named texture is an error, and
        // so is an asset that is not a Texture, for which the cast gives null.
        if (doc.contains("texture") && !doc["texture"].is_null()) {
            if (!doc["texture"].is_string())
                throw MaterialFileError("\"texture\" must be a resource path");
            const std::string path = doc["texture"].get<std::string>();
            std::shared_ptr<Asset> asset = assets ? assets->LoadAsset(Texture::KIND, path) : nullptr;
            m->texture = std::dynamic_pointer_cast<Texture>(asset);
            if (!m->texture)
                throw MaterialFileError("the texture \"" + path + "\" cannot be found");
        }
        return m;
    } catch (const std::exception& e) {
        // Exceptions from the JSON library end up here too. The text starts with the file, as in:
        // stone.json: "textureScale" must be [x, y].
        error = file + ": " + e.what();
        return nullptr;
    }
}

ENGINE_ASSET_LOADERS(RegisterMaterialLoader, AssetLoader{Material::KIND, {".json"}, &LoadMaterialFile})

} // namespace Engine
