#pragma once

namespace Korvel {

/// Registers every component type the game's scene files can name (the game's, the framework's, the foundation's
/// and the engine's) and installs the game's registry scan. Call once at start-up, before the first scene loads.
void RegisterGameTypes();

} // namespace Korvel
