#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"

#include <memory>
#include <vector>

namespace Engine {

class AudioListener;
class AudioPlayer;

/// The scene's sound: it hands the audio players their device, and at the end of each frame places every
/// sounding voice relative to the active listener and moves the device's clock on by the frame's real time.
/// The device is the one installed as the AudioDevice service when the system is made, else a silent one of its
/// own; UseDevice changes it.
class AudioWorld : public SceneSystem {
public:
    explicit AudioWorld(Scene& scene);
    ~AudioWorld() override;

    void FrameDone() override;

    AudioDevice& Device() const { return *_device; }
    /// Switches to `device` (not owned; it must outlive this system or be replaced first). Sources stop and
    /// leave their voices on the old device.
    void UseDevice(AudioDevice& device);

    /// The first enabled listener, or nullptr (sounds are then heard from the scene's origin).
    AudioListener* ActiveListener() const;
    /// Holds or releases every sound while the application is in the background.
    void SetPaused(bool paused);

    void Register(AudioPlayer& source);
    void Unregister(AudioPlayer& source);
    void Register(AudioListener& listener);
    void Unregister(AudioListener& listener);

    /// The listener's position and rotation this frame.
    Vec3 ListenerPosition() const;
    Quat ListenerRotation() const;

private:
    Scene& _scene;
    std::unique_ptr<AudioDevice> _ownDevice;
    AudioDevice* _device = nullptr;
    std::vector<AudioPlayer*> _sources;
    std::vector<AudioListener*> _listeners;
};

} // namespace Engine
