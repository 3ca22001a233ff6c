#pragma once

namespace Korvel::Tessel {

/// Registers the component types and asset loaders of the service framework (and the foundation) so that scene files
/// can name them. Call once at start-up, before the first scene file loads; calling it again does nothing.
void RegisterFrameworkTypes();

} // namespace Korvel::Tessel
