#pragma once

namespace Engine {

/// Registers the component types and asset loaders of engine/render/ (and of the areas it builds on) so that scene
/// files can name them. Call once at start-up, before the first scene file loads; calling it again does nothing.
void RegisterRenderTypes();

} // namespace Engine
