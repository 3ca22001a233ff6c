#include "engine/render/RenderTypes.h"

#include "engine/platform/PlatformTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedRenderer.h"
#include "engine/ui/UiTypes.h"

namespace Engine {

void RegisterRenderTypes() {
    RegisterPlatformTypes();
    RegisterUiTypes();
    RegisterTypes<Camera, Environment, Light, MeshRenderer, ParticleSystem, Renderer, SkinnedRenderer>();
    RegisterMaterialLoader();
    RegisterMeshLoader();
    RegisterFontLoader();
}

} // namespace Engine
