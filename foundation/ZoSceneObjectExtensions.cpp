/*
 * Finds, creates and changes objects in a scene hierarchy. Name searches look either at direct
 * children or, through two recursive helpers, at everything below, and a miss is logged only on
 * request. New objects come from the parent's scene, while the fade, material and layer calls
 * carry one change through a whole subtree.
 */
#include "foundation/ZoSceneObjectExtensions.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTweens.h"
#include "foundation/ZoRendererExtensions.h"

namespace Korvel {
namespace {

void ReportMiss(const Engine::SceneObject* that, const std::string& n) {
    Engine::Log::Error(that->Name() + " do not have object " + n);
}

// A child's own name is tested before its descendants, and those before the next sibling, so a
// deep match under the first child wins over a direct child further on. The starting object itself
// is not tested.
Engine::SceneObject* FindRec(Engine::SceneObject* that, const std::string& n) {
    for (Engine::SceneObject* child : that->Children()) {
        if (child->Name() == n)
            return child;
        if (Engine::SceneObject* below = FindRec(child, n))
            return below;
    }
    return nullptr;
}

// A match ends the descent on its branch: with a below that, b below a and another a below b, a
// search for a adds only the outer one.
void CollectRec(Engine::SceneObject* that, const std::string& n, std::vector<Engine::SceneObject*>& out) {
    for (Engine::SceneObject* child : that->Children()) {
        if (child->Name() == n)
            out.push_back(child);
        else
            CollectRec(child, n, out);
    }
}

} // namespace

Engine::SceneObject* ZoSceneObjectExtensions::AddChildObject(Engine::SceneObject* that, const std::string& n) {
    Engine::SceneObject* child = that->GetScene().CreateObject(n);
    // The object exists without a parent first and keeps its world placement when attached, so its
    // local placement depends on where the parent stands.
    child->SetParent(that, true);
    return child;
}

Engine::SceneObject* ZoSceneObjectExtensions::GetChildObjectByName(Engine::SceneObject* that, const std::string& n,
                                                                   bool assert) {
    Engine::SceneObject* found = that->FindChild(n);
    if (!found && assert)
        ReportMiss(that, n);
    return found;
}

Engine::SceneObject* ZoSceneObjectExtensions::GetChildObjectByNameStart(Engine::SceneObject* that, const std::string& n,
                                                                        bool assert) {
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test; an empty n therefore matches the first child.
    for (Engine::SceneObject* child : that->Children())
        if (child->Name().rfind(n, 0) == 0)
            return child;
    if (assert)
        ReportMiss(that, n);
    return nullptr;
}

Engine::SceneObject* ZoSceneObjectExtensions::GetChildObjectByNameRec(Engine::SceneObject* that, const std::string& n,
                                                                      bool assert) {
    Engine::SceneObject* found = FindRec(that, n);
    if (!found && assert)
        ReportMiss(that, n);
    return found;
}

std::vector<Engine::SceneObject*> ZoSceneObjectExtensions::GetChildObjectsByNameRec(Engine::SceneObject* that,
                                                                                    const std::string& n, bool assert) {
    std::vector<Engine::SceneObject*> out;
    CollectRec(that, n, out);
    // Only a search without a single match counts as a miss; the caller then gets an empty list.
    if (out.empty() && assert)
        ReportMiss(that, n);
    return out;
}

Engine::SceneObject* ZoSceneObjectExtensions::AddChildObjectRT(Engine::SceneObject* that, const std::string& n, float x,
                                                               float y) {
    Engine::SceneObject* child = that->GetScene().CreateObject(n, that);
    auto* rect = child->AddComponent<Engine::UiRect>();
    // Local placement is reset, so the new object follows its parent's position and scale, unlike
    // one from AddChildObject, which keeps its world placement.
    child->SetLocalPosition({});
    child->SetLocalScale(Engine::Vec3::One());
    rect->SetSizeToAnchors({x, y});
    return child;
}

void ZoSceneObjectExtensions::FadeAll(Engine::SceneObject* that, float fade, float time) {
    Engine::TweenSystem& tweens = that->GetScene().System<Engine::TweenSystem>();
    // Generic because the image and text lists hold different pointer types; each element is then
    // handled as a UiGraphic.
    auto fadeEach = [&](auto graphics) {
        for (Engine::UiGraphic* graphic : graphics) {
            // The old tweens must end before the new one starts; in the other order this call
            // would also finish the new fade at once.
            tweens.StopAll(*graphic, true);
            Engine::UiTweens::Alpha(*graphic, fade, time);
        }
    };
    fadeEach(that->GetComponentsInChildren<Engine::Image>(true));
    fadeEach(that->GetComponentsInChildren<Engine::Text>(true));
}

void ZoSceneObjectExtensions::ChangeAllMaterial(Engine::SceneObject* that,
                                                const std::shared_ptr<Engine::Material>& mat) {
    // The slots of all these renderers end up sharing the one material; separate copies arise only
    // at a later colour write through ZoRendererExtensions.
    for (Engine::Renderer* renderer : that->GetComponentsInChildren<Engine::Renderer>(true))
        ZoRendererExtensions::ChangeAllMaterial(renderer, mat);
}

void ZoSceneObjectExtensions::SetLayerRec(Engine::SceneObject* that, int layer) {
    that->SetLayer(layer);
    for (Engine::SceneObject* child : that->Children())
        SetLayerRec(child, layer);
}

} // namespace Korvel
