/*
 * Parses the command line, then runs at most one job on the options: config import, level
 * validation or the application, with import taking precedence over validation. The chosen job's
 * result becomes the exit code.
 */
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ConfigImport.h"
#include "app/LevelValidator.h"

#include <cstdio>

int main(int argc, char** argv) {
    const Korvel::ParseResult parsed = Korvel::ParseCommandLine(argc, argv);
    if (parsed.exit) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    if (parsed.options.importConfig)
        return Korvel::RunConfigImport(parsed.options);
    if (parsed.options.validateLevels)
        return Korvel::ValidateLevels(parsed.options);
    return Korvel::Application::Run(parsed.options);
}
