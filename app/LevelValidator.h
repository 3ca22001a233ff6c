#pragma once

#include "app/CommandLine.h"

#include <string>
#include <vector>

namespace Korvel {

/// `hourglass --validate-levels`: for each course, searches schedules of press, drag the gauge and release through
/// the game's own headless runner until one wins, writes the winning script and a report into the options'
/// folder and prints a table. The process exit code: 0 when every course was won and none is won without input.
int ValidateLevels(const Options& options);

/// The course numbers (from 1) that `list` names: "3", "1-3", "2,5,7-9"; false with `error` for anything else or
/// for a number outside 1..`count`.
bool ParseLevelList(const std::string& list, int count, std::vector<int>& levels, std::string& error);

} // namespace Korvel
