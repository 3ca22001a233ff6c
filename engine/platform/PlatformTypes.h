#pragma once

namespace Engine {

/// Registers the asset loaders of engine/platform/ (texts, textures, sprites, audio clips) and the core's. Call once
/// at start-up, before the first resource loads; calling it again does nothing.
void RegisterPlatformTypes();

} // namespace Engine
