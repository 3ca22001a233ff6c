#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace TestSupport {

/// A live scene with the UI systems, a screen of 1248 × 2688 pixels (the reference) and helpers to build rects and
/// send pointer events straight to the UI event system.
class UiFixture : public SceneFixture {
protected:
    bool uiTypesRegistered = (Engine::RegisterUiTypes(), true);
    Engine::UiEventSystem& events = scene.System<Engine::UiEventSystem>();
    Engine::UiSystem& ui = scene.System<Engine::UiSystem>();

    Engine::SceneObject* MakeCanvas(const std::string& name = "Canvas") {
        Engine::SceneObject* o = scene.CreateObject(name);
        o->AddComponent<Engine::Canvas>();
        return o;
    }
    /// An object with a rect: both anchors at `anchor` unless `anchorMax` is given.
    Engine::SceneObject* MakeRect(Engine::SceneObject* parent, const std::string& name, Engine::Vec2 anchor,
                                  Engine::Vec2 pivot, Engine::Vec2 anchored, Engine::Vec2 size) {
        Engine::SceneObject* o = scene.CreateObject(name, parent);
        auto* r = o->AddComponent<Engine::UiRect>();
        r->SetAnchorMin(anchor);
        r->SetAnchorMax(anchor);
        r->SetPivot(pivot);
        r->SetSizeToAnchors(size);
        r->SetAnchoredPosition(anchored);
        return o;
    }
    /// A rect centred on its parent's centre, with an image.
    Engine::SceneObject* MakeImage(Engine::SceneObject* parent, const std::string& name, Engine::Vec2 at,
                                   Engine::Vec2 size) {
        Engine::SceneObject* o = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
        o->AddComponent<Engine::Image>();
        return o;
    }
    /// The screen pixel of a canvas point (canvas units from the lower left) at the reference screen.
    static Engine::Vec2 Pixel(float x, float y) { return {x, 2688 - y}; }

    Engine::PointerOutcome Down(Engine::Vec2 p, int id = 1) {
        return events.HandlePointer({Engine::PointerEvent::Phase::Down, id, p});
    }
    void Move(Engine::Vec2 p, int id = 1) { events.HandlePointer({Engine::PointerEvent::Phase::Move, id, p}); }
    void Up(Engine::Vec2 p, int id = 1) { events.HandlePointer({Engine::PointerEvent::Phase::Up, id, p}); }
    void Tap(Engine::Vec2 p, int id = 1) {
        Down(p, id);
        Up(p, id);
    }
    Engine::SceneObject* HitAt(Engine::Vec2 p) const {
        const auto hit = ui.Raycast(p);
        return hit ? hit->object : nullptr;
    }
};

} // namespace TestSupport
