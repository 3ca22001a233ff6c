#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace Engine {

/// Turns its object every frame so that its forward (+Z) faces the weighted average of its sources' world
/// positions, like a marker over a character that always faces the camera. Runs in the AnimationSystem's Animate
/// phase, after the players have posed the frame (AnimationSystem.h).
///
/// Sources are destroyed-safe: a source whose object is gone, or whose weight is not above 0, is left out; with
/// none left (or the point on the object itself) the object keeps its rotation.
class LookAtConstraint : public Behaviour {
    ENGINE_COMPONENT(LookAtConstraint, Behaviour)
public:
    /// One source: an object to face and its share of the point faced.
    struct Source {
        Handle<SceneObject> transform;
        float weight = 1;
    };

    std::vector<Handle<SceneObject>> sourceObjects; ///< the sources' objects, as written in scene files
    std::vector<float> sourceWeights;               ///< their weights, same order; a missing weight counts as 1
    Vec3 worldUp = Vec3::Up();                      ///< the up the object keeps while it turns
    Vec3 rotationOffset;                            ///< Euler degrees applied after facing (180 about Y faces away)

    int SourceCount() const { return static_cast<int>(sourceObjects.size()); }
    /// The source at `index` (0 .. SourceCount() - 1); an empty source outside that range.
    Source GetSource(int index) const;
    /// Replaces the source at `index`; an index at or past the end appends, filling any gap with empty sources.
    void SetSource(int index, const Source& source);
    std::vector<Source> GetSources() const;
    void SetSources(const std::vector<Source>& sources);

    /// Turns the object now (the system calls this each frame).
    void Apply();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
