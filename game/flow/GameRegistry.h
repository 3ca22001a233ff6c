#pragma once

namespace Korvel {

/// Installs the scan that fills the behaviour base's registry with the game's main types (called by
/// RegisterGameTypes).
void InstallGameRegistryScan();

} // namespace Korvel
