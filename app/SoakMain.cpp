// The soak is a program of its own so that its allocation counter replaces operator new here and nowhere else.
#include "app/Soak.h"
#include "tests/support/AllocationCounter.h"

#include <cstdio>

int main(int argc, char** argv) {
    const Korvel::SoakParseResult parsed = Korvel::ParseSoakCommandLine(argc, argv);
    if (parsed.exit) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    return Korvel::RunSoak(parsed.options, [] { return TestSupport::Allocations(); });
}
