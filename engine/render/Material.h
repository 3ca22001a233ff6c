#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/platform/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// How a surface is drawn: its shader, blending, main colour, optional texture and named colour and float
/// properties. Materials are shared assets: a change shows on every renderer that uses the material (Clone
/// makes one of its own). A material file (kind "material", .json):
///   {"shader": "lit", "blend": "opaque", "doubleSided": false, "color": [r, g, b, a], "texture": "Textures/Wood",
///    "textureScale": [1, 1], "textureOffset": [0, 0], "colors": {"_TintColor": [r, g, b, a]},
///    "floats": {"_Rotation": 0}}
/// The float "_VertexColors" says how much of a mesh's vertex colours the "lit" and "unlit" shaders take: 1 (the
/// default) all of them, 0 none, so that the material's own colour alone covers a painted mesh.
/// Every key is optional. Shaders: "lit" (ambient plus the directional light), "unlit", "sky" (drawn behind
/// everything: colour × "_TintColor" × "_Exposure" × the texture read as a panorama, turned by "_Rotation"
/// degrees about the vertical), "particle" (unlit, for particle systems). Blends: "opaque", "alpha", "additive".
class Material : public Asset {
public:
    static constexpr const char* KIND = "material";
    const char* Kind() const override { return KIND; }
    /// The float property that scales how much of the vertex colours a mesh shader takes (see above).
    static constexpr const char* VERTEX_COLORS = "_VertexColors";

    enum class Shader { Lit, Unlit, Sky, Particle };
    enum class Blend { Opaque, Alpha, Additive };

    Shader shader = Shader::Lit;
    Blend blend = Blend::Opaque;
    /// Draws both faces of each triangle (planes seen from below, foliage).
    bool doubleSided = false;
    /// The main colour, multiplied with the texture; "_Color" names it among the colour properties.
    Color color = Color::White();
    std::shared_ptr<Texture> texture;
    /// Multiplies the mesh's texture coordinates before the offset is added: how many times the texture repeats
    /// across the mesh's 0..1 range on each axis. Meshes only: the sky and particles ignore it.
    Vec2 textureScale{1, 1};
    /// Added to the scaled texture coordinates, in texture widths and heights (0..1 shifts by up to one repeat);
    /// meshes only.
    Vec2 textureOffset{0, 0};

    /// Sets a named colour ("_Color" is the main colour).
    void SetColor(std::string_view name, Color value);
    /// The named colour, or `fallback` when the material has none of that name.
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    /// The named float, or `fallback` when the material has none of that name.
    float GetFloat(std::string_view name, float fallback = 0) const;
    bool HasFloat(std::string_view name) const;

    /// A new material with the same settings and properties (and the same texture), for changes of its own.
    std::shared_ptr<Material> Clone() const;
    bool IsTransparent() const { return blend != Blend::Opaque; }

    /// Builds a material from a material document; textures are resolved through `assets` (may be nullptr when
    /// the document names none). nullptr with `error` ("FILE: what is wrong") when it does not fit.
    static std::shared_ptr<Material> FromJson(const Json& doc, const std::string& file, AssetSource* assets,
                                              std::string& error);

private:
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

/// Registers the loader of materials (RegisterRenderTypes calls it).
void RegisterMaterialLoader();

} // namespace Engine
