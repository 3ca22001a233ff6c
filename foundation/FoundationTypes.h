#pragma once

namespace Korvel {

/// Registers the component types and asset loaders of the behaviour foundation (and the engine areas it builds on) so
/// that scene files can name them. Call once at start-up, before the first scene file loads; calling it again does
/// nothing.
void RegisterFoundationTypes();

} // namespace Korvel
