/*
 * Turns its owner towards the weighted mean position of its sources. The sources live in two
 * parallel vectors that may differ in length, so GetSource and SetSource pair them up and Apply
 * reads through GetSource.
 */
#include "engine/anim/LookAtConstraint.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Scene.h"

namespace Engine {

ENGINE_REGISTER(LookAtConstraint) {
    t.Field("sourceObjects", &LookAtConstraint::sourceObjects)
        .Field("sourceWeights", &LookAtConstraint::sourceWeights)
        .Field("worldUp", &LookAtConstraint::worldUp)
        .Field("rotationOffset", &LookAtConstraint::rotationOffset);
}

LookAtConstraint::Source LookAtConstraint::GetSource(int index) const {
    if (index < 0 || index >= SourceCount())
        return {};
    const auto i = static_cast<size_t>(index);
    return {sourceObjects[i], i < sourceWeights.size() ? sourceWeights[i] : 1.0f};
}

// Missing weights are filled with 1, the value GetSource already assumed for them. Setting index 3
// with one source present grows the list to four, with 1 and 2 empty.
void LookAtConstraint::SetSource(int index, const Source& source) {
    if (index < 0)
        return;
    const auto i = static_cast<size_t>(index);
    if (i >= sourceObjects.size())
        sourceObjects.resize(i + 1);
    if (sourceWeights.size() < sourceObjects.size())
        sourceWeights.resize(sourceObjects.size(), 1.0f);
    sourceObjects[i] = source.transform;
    sourceWeights[i] = source.weight;
}

std::vector<LookAtConstraint::Source> LookAtConstraint::GetSources() const {
    std::vector<Source> out;
    out.reserve(sourceObjects.size());
    for (int i = 0; i < SourceCount(); ++i)
        out.push_back(GetSource(i));
    return out;
}

void LookAtConstraint::SetSources(const std::vector<Source>& sources) {
    sourceObjects.clear();
    sourceWeights.clear();
    for (const Source& s : sources) {
        sourceObjects.push_back(s.transform);
        sourceWeights.push_back(s.weight);
    }
}

// Sources at x = 0 with weight 1 and x = 4 with weight 3 give the point x = 12 / 4 = 3.
void LookAtConstraint::Apply() {
    Vec3 sum;
    float total = 0;
    for (int i = 0; i < SourceCount(); ++i) {
        const Source s = GetSource(i);
        const SceneObject* o = s.transform.Get();
        // Written as a negation so that a NaN weight is skipped too.
        if (!o || !(s.weight > 0))
            continue;
        sum += o->Position() * s.weight;
        total += s.weight;
    }
    if (total <= 0)
        return;
    SceneObject* self = Owner();
    const Vec3 direction = sum / total - self->Position();
    // A near-zero vector has no usable direction; the limit corresponds to a distance of 1e-6.
    if (direction.LengthSquared() < 1e-12f)
        return;
    self->SetRotation(Quat::LookRotation(direction, worldUp) * Quat::Euler(rotationOffset));
}

void LookAtConstraint::OnEnable() {
    GetScene().System<AnimationSystem>().Add(*this);
}

void LookAtConstraint::OnDisable() {
    if (auto* system = GetScene().FindSystem<AnimationSystem>())
        system->Remove(*this);
}

} // namespace Engine
