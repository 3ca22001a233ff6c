// Language files: a table reads whole, or the language is left out with the file named.
#include "framework/core/I18nResourcesManager.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {

int FuzzLocalisation(const uint8_t* data, size_t size) {
    Prepare();
    Tessel::I18nResourcesManager::Table table{{"KEPT", "kept"}};
    std::string error;
    if (!Tessel::I18nResourcesManager::ParseTable(std::string(Text(data, size)), "I18n/XX", table, error)) {
        FUZZ_CHECK(table.size() == 1 && table.count("KEPT"), "a table that failed to read was changed");
        FUZZ_CHECK(error.starts_with("I18n/XX"), "a language error does not name its file");
    }
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzLocalisation(data, size);
}
#endif
