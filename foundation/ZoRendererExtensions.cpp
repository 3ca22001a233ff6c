/*
 * Reads and writes material colours for one renderer. The two colour setters skip empty slots and
 * send the others through Own, which puts a private copy in place of a shared material before the
 * write.
 */
#include "foundation/ZoRendererExtensions.h"

namespace Korvel {

void ZoRendererExtensions::ChangeAllMaterial(Engine::Renderer* renderer, const Engine::AssetRef<Engine::Material>& m) {
    for (auto& slot : renderer->materials)
        slot = m;
}

float ZoRendererExtensions::GetOpacity(const Engine::Renderer* renderer) {
    const Engine::Material* first = renderer->GetMaterial();
    return first ? first->color.a : 0.0f;
}

Engine::Material& ZoRendererExtensions::Own(Engine::Renderer* renderer, size_t index) {
    // Taken by reference so that the copy replaces the renderer's own entry; the slot must not be
    // empty, which both callers check.
    auto& slot = renderer->materials[index];
    // A material loaded from the resource folders has a path; the renderer's own copies have none.
    if (!slot->Path().empty() || slot.use_count() > 1) {
        auto copy = std::make_shared<Engine::Material>(*slot);
        // With the path kept, the copy would look like a loaded asset and be copied again at the
        // next write.
        copy->SetPath({});
        slot = std::move(copy);
    }
    return *slot;
}

void ZoRendererExtensions::SetOpacity(Engine::Renderer* renderer, float a) {
    for (size_t i = 0; i < renderer->materials.size(); ++i)
        if (renderer->materials[i])
            Own(renderer, i).color.a = a;
}

void ZoRendererExtensions::SetColor(Engine::Renderer* renderer, Engine::Color color) {
    for (size_t i = 0; i < renderer->materials.size(); ++i)
        if (renderer->materials[i])
            Own(renderer, i).color = color;
}

} // namespace Korvel
