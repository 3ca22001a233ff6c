#pragma once

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Korvel {

/// Renderer helpers shared by the game and the framework. Colour writes go to the renderer's own copies of its
/// materials (made on the first write), so that other objects sharing the asset keep their look.
class ZoRendererExtensions {
public:
    /// Every material slot takes `m` (the same number of slots).
    static void ChangeAllMaterial(Engine::Renderer* renderer, const Engine::AssetRef<Engine::Material>& m);
    /// The alpha of the first material's colour; 0 without materials.
    static float GetOpacity(const Engine::Renderer* renderer);
    /// Every material's alpha becomes `a`, red, green and blue kept.
    static void SetOpacity(Engine::Renderer* renderer, float a);
    /// Every material's colour becomes `color`.
    static void SetColor(Engine::Renderer* renderer, Engine::Color color);

private:
    /// The renderer's own copy of slot `index`, made when the slot still holds a shared asset.
    static Engine::Material& Own(Engine::Renderer* renderer, size_t index);
};

} // namespace Korvel
