#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

/// The player's ears, on the camera: positional sounds are heard from its object's position and facing. Pausing
/// the application holds every sound until it resumes.
class AudioListener : public Behaviour {
    ENGINE_COMPONENT(AudioListener, Behaviour)
public:
    float volume = 1; ///< over every sound, 0..1

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
};

} // namespace Engine
