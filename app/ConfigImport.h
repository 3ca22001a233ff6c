#pragma once

#include "app/CommandLine.h"

namespace Korvel {

/// `hourglass --import-config`: reads the configuration record (--config-data, else the content folder's
/// ZOConfigData.json), fills it from the web service's settings for this game and writes it back in place. Returns
/// the process exit code: 0 when the record was filled or the service has no settings for the game (the file then
/// unchanged), 1 with one line on standard error when nothing could be imported (the file unchanged).
int RunConfigImport(const Options& options);

} // namespace Korvel
