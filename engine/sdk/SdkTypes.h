#pragma once

namespace Engine {

/// Registers the component types of engine/sdk/ (and of the areas it builds on), so that scene files and dumps can
/// name them. Call once at start-up, before the first scene file loads; calling it again does nothing.
void RegisterSdkTypes();

} // namespace Engine
