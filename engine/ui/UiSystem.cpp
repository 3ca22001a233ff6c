/*
 * Turns the registered canvases into placements, a draw list and hit tests. Layout, drawing and
 * ray casting share one route: RootCanvases picks and orders the canvases, then Flatten walks each
 * tree and lists its active objects with their placements. UpdateLayout has that walk write local
 * positions, while CollectDrawList and Raycast ask for the list alone. Raycast reads the drawing
 * order backwards, so a change to the order in either helper changes what is hit as well as what
 * is drawn.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/UiCast.h"
#include "engine/ui/UiControl.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace Engine {

namespace {

Vec2 Flat(Vec3 v) {
    return {v.x, v.y};
}

// The z part of the 3D cross product: zero for parallel vectors, with a sign that tells on which
// side of `a` the vector `b` lies. It serves the side tests in Inside and the 2 × 2 solve in
// ScreenToLocal.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Whether `p` lies in the convex quad (either winding); edges count as inside, a flat quad holds nothing.
bool Inside(const std::array<Vec2, 4>& q, Vec2 p) {
    // The sum is twice the signed area, and its sign gives the winding. Corners (0,0), (0,1),
    // (1,1), (1,0) add 0 - 1 - 1 + 0 = -2, so `sign` becomes -1 and the edge tests below are
    // flipped to match.
    float area = 0;
    for (size_t i = 0; i < 4; ++i)
        area += Cross(q[i], q[(i + 1) % 4]);
    // With all corners on one line the edge tests would be zero for each point of that line and
    // let it pass.
    if (std::fabs(area) < 1e-6f)
        return false;
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < 4; ++i)
        if (Cross(q[(i + 1) % 4] - q[i], p - q[i]) * sign < 0)
            return false;
    return true;
}

/// Sibling indices from the top of the scene down to `object`: sorting by them sorts by hierarchy order.
std::vector<int> HierarchyKey(const SceneObject& object) {
    std::vector<int> key;
    // The walk goes upwards, so the indices come out deepest first and are reversed below. Vectors
    // compare element by element and a prefix sorts first: {0,2} comes before {0,2,1}, which comes
    // before {1}, so a parent precedes its descendants.
    for (const SceneObject* o = &object; o; o = o->Parent())
        key.push_back(o->SiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

} // namespace

UiSystem::UiSystem(Scene& scene) : _scene(scene) {
    // Canvases enabled before the system existed join now; later ones register themselves when enabled.
    for (SceneObject* root : scene.Roots())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->IsActiveAndEnabled())
                Register(*canvas);
}

void UiSystem::SetScreenSize(Vec2 pixels) {
    // The test is written as a negated "all good" because comparisons with NaN are false, which
    // sends NaN to the refusal. Infinity would pass `>= 1` and needs the isfinite checks.
    if (!(pixels.x >= 1 && pixels.y >= 1 && std::isfinite(pixels.x) && std::isfinite(pixels.y))) {
        Log::Error("UI: a screen of " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                   " pixels is refused; it stays " + std::to_string(_screen.x) + " x " + std::to_string(_screen.y));
        return;
    }
    _screen = pixels;
}

void UiSystem::Register(Canvas& canvas) {
    // Handles whose canvas is gone are dropped here, and a canvas already listed is not added
    // again, so repeated registration leaves a single entry.
    std::erase_if(_canvases, [](const Handle<Canvas>& h) { return !h; });
    if (std::none_of(_canvases.begin(), _canvases.end(), [&](const Handle<Canvas>& h) { return h.Get() == &canvas; }))
        _canvases.emplace_back(&canvas);
}

void UiSystem::Unregister(const Canvas& canvas) {
    std::erase_if(_canvases, [&](const Handle<Canvas>& h) { return !h || h.Get() == &canvas; });
}

std::vector<Canvas*> UiSystem::RootCanvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (const Handle<Canvas>& h : _canvases) {
        Canvas* c = h.Get();
        // A second Canvas on the same object is passed over; otherwise the object's tree would be
        // listed twice.
        if (!c || !c->IsActiveAndEnabled() || FirstComponent<Canvas>(*c->Owner()) != c)
            continue;
        // A nested canvas is reached by Flatten from the canvas above it, so it does not head a
        // tree of its own.
        if (const SceneObject* parent = c->Owner()->Parent(); parent && parent->GetComponentInParent<Canvas>())
            continue;
        entries.push_back({c, HierarchyKey(*c->Owner())});
    }
    // `sortOrder` counts between screen canvases only: a world canvas with 50 still comes before
    // screen canvases with 0 and 10. The hierarchy keys were built beforehand, so comparisons do
    // not climb the tree again.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const bool aWorld = a.canvas->space == Canvas::Space::World, bWorld = b.canvas->space == Canvas::Space::World;
        if (aWorld != bWorld)
            return aWorld;
        if (!aWorld && a.canvas->sortOrder != b.canvas->sortOrder)
            return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries)
        out.push_back(e.canvas);
    return out;
}

void UiSystem::Flatten(const Canvas& canvas, bool write, std::vector<Node>& nodes) const {
    const UiLayout layout = Layout();
    SceneObject* root = canvas.Owner();
    const UiPlacement rootPlacement = layout.PlaceRoot(canvas);
    nodes.push_back({root, rootPlacement});
    // The lambda receives itself as `self` because it cannot name itself to recurse.
    auto visit = [&](auto& self, SceneObject& parent, const UiPlacement& parentPlacement) -> void {
        const GridLayout* grid = FirstComponent<GridLayout>(parent);
        const bool gridded = grid && grid->Enabled();
        // A cell carries the total as well as its index, so the active children are counted before
        // the first is placed.
        int count = 0;
        if (gridded)
            for (const SceneObject* child : parent.Children())
                count += child->ActiveSelf() ? 1 : 0;
        int index = 0;
        for (SceneObject* child : parent.Children()) {
            std::optional<UiLayout::Cell> cell;
            // The index advances for active children only, so inactive ones leave no gap: active,
            // inactive, active gives cells 0 and 1 of 2.
            if (gridded && child->ActiveSelf())
                cell = UiLayout::Cell{index++, count};
            // Skipping the child skips its whole subtree.
            if (!child->ActiveInHierarchy())
                continue;
            Vec3 local;
            const UiPlacement placement = layout.PlaceChild(parentPlacement, *child, cell, &local);
            if (write)
                if (const UiRect* rect = FirstComponent<UiRect>(*child)) {
                    // The write and the mark belong together: without MarkWritten the rectangle
                    // would later take the layout's own value for an outside move and absorb it
                    // into its anchored position. Children without a UiRect are placed but not
                    // moved.
                    child->SetLocalPosition(local);
                    rect->MarkWritten(local);
                }
            // Added before the recursion, which puts a parent ahead of its children.
            nodes.push_back({child, placement});
            self(self, *child, placement);
        }
    };
    visit(visit, *root, rootPlacement);
}

void UiSystem::UpdateLayout() {
    std::vector<Node> nodes;
    // The nodes are scratch here; the wanted result is what Flatten writes into the objects.
    for (const Canvas* canvas : RootCanvases()) {
        nodes.clear();
        Flatten(*canvas, true, nodes);
    }
}

bool UiSystem::ScreenQuad(const UiPlacement& placement, std::array<Vec2, 4>& quad) const {
    const auto corners = placement.Corners();
    if (!placement.world) {
        for (size_t i = 0; i < 4; ++i)
            quad[i] = Flat(corners[i]);
        return true;
    }
    if (!_worldToScreen)
        return false;
    // On failure `quad` may already hold some corners, so callers use it only after true.
    for (size_t i = 0; i < 4; ++i)
        if (!_worldToScreen(corners[i], quad[i]))
            return false;
    return true;
}

bool UiSystem::ScreenToLocal(const SceneObject& object, Vec2 screen, Vec2& local) const {
    const auto p = Placement(object);
    if (!p)
        return false;
    Vec2 origin, ax, ay;
    if (!p->world) {
        origin = Flat(p->toOutput.origin);
        ax = Flat(p->toOutput.x);
        ay = Flat(p->toOutput.y);
    } else {
        // The projected rectangle is taken as a parallelogram: exact for an orthographic view, close otherwise.
        const Vec2 size = p->Size();
        Vec2 s0, s1, s2;
        if (!_worldToScreen || std::fabs(size.x) < 1e-6f || std::fabs(size.y) < 1e-6f ||
            !_worldToScreen(p->toOutput.Point(p->rectMin), s0) ||
            !_worldToScreen(p->toOutput.Point(Vec2{p->rectMax.x, p->rectMin.y}), s1) ||
            !_worldToScreen(p->toOutput.Point(Vec2{p->rectMin.x, p->rectMax.y}), s2))
            return false;
        // Screen pixels per canvas unit along each side: 200 units seen across 100 pixels give an
        // `ax` of length 0.5.
        ax = (s1 - s0) / size.x;
        ay = (s2 - s0) / size.y;
        // `s0` is the image of the lower-left corner, while local coordinates count from the
        // pivot. With rectMin.x = -100 and `ax` = (0.5, 0), the origin lies 50 pixels to the right
        // of `s0`.
        origin = s0 - ax * p->rectMin.x - ay * p->rectMin.y;
    }
    const float det = Cross(ax, ay);
    if (std::fabs(det) < 1e-9f)
        return false;
    const Vec2 d = screen - origin;
    // Solves d = ax * local.x + ay * local.y by Cramer's rule. With ax = (0.5, 0), ay = (0, -0.5)
    // and d = (10, -20), det is -0.25 and the result is (20, 40).
    local = {Cross(d, ay) / det, Cross(ax, d) / det};
    return true;
}

std::optional<UiSystem::Hit> UiSystem::Raycast(Vec2 screen) const {
    const std::vector<Canvas*> roots = RootCanvases();
    std::vector<Node> nodes;
    for (auto c = roots.rbegin(); c != roots.rend(); ++c) {
        if ((*c)->space == Canvas::Space::World && !_worldToScreen)
            continue;
        nodes.clear();
        Flatten(**c, false, nodes);
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            const auto& components = n->object->Components();
            // Components are also taken last to first, since CollectDrawList lists an object's
            // graphics in component order and the later one is drawn on top.
            for (auto it = components.rbegin(); it != components.rend(); ++it) {
                auto* graphic = ComponentAs<UiGraphic>(it->get());
                if (!graphic || !graphic->raycastTarget || !graphic->IsActiveAndEnabled())
                    continue;
                std::array<Vec2, 4> quad;
                if (ScreenQuad(n->placement, quad) && Inside(quad, screen))
                    return Hit{n->object, graphic, *c};
            }
        }
    }
    return std::nullopt;
}

void UiSystem::CollectDrawList(std::vector<UiDrawItem>& items) const {
    items.clear();
    std::vector<Node> nodes;
    // Tints are applied once everything is listed: a control may target a graphic drawn before it.
    std::unordered_map<const UiGraphic*, Color> tints;
    for (const Canvas* canvas : RootCanvases()) {
        nodes.clear();
        Flatten(*canvas, false, nodes);
        for (const Node& n : nodes)
            for (const auto& c : n.object->Components()) {
                if (const auto* g = ComponentAs<UiGraphic>(c.get())) {
                    if (g->IsActiveAndEnabled())
                        items.push_back({g, n.placement, g->color});
                } else if (const auto* control = ComponentAs<UiControl>(c.get());
                           control && control->IsActiveAndEnabled()) {
                    if (const UiGraphic* target = control->TargetGraphic()) {
                        // The first control's tint is stored as it is; further controls with the
                        // same target multiply into it.
                        const auto [it, added] = tints.emplace(target, control->Tint());
                        if (!added)
                            it->second = Multiply(it->second, control->Tint());
                    }
                }
            }
    }
    if (tints.empty())
        return;
    // Only the list's copy of the colour is tinted. The graphic keeps its own, so tints do not
    // build up from one frame to the next.
    for (UiDrawItem& item : items)
        if (const auto tint = tints.find(item.graphic); tint != tints.end())
            item.color = Multiply(item.color, tint->second);
}

} // namespace Engine
