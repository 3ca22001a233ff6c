/*
 * Gathers the registrations that scene loading depends on into one call: first the platform and UI
 * types, then this area's components, then the loaders for the assets those components refer to.
 */
#include "engine/render/RenderTypes.h"

#include "engine/platform/PlatformTypes.h"
#include "engine/render/BonePartsRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void RegisterRenderTypes() {
    RegisterPlatformTypes();
    RegisterUiTypes();
    // A new component type in this area must join this list before scene files can name it.
    RegisterTypes<BonePartsRenderer, Camera, Environment, Light, MeshRenderer, ParticleSystem, Renderer,
                  SkinnedMeshRenderer>();
    RegisterMaterialLoader();
    RegisterMeshLoader();
    RegisterSkinnedMeshLoader();
    RegisterFontLoader();
}

} // namespace Engine
