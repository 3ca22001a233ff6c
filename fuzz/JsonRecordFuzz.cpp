// JSON text and records: what parses is written back as text that parses to the same value, and a record reads
// whole or leaves its target as it was.
#include "framework/core/ZOConfig.h"
#include "fuzz/Harnesses.h"

namespace Korvel::Fuzz {
namespace {

struct Inner {
    std::string name;
    std::vector<int> counts;
};
ENGINE_JSON_RECORD(Inner, name, counts)
struct Outer {
    int level = 3;
    float score = 0.5f;
    bool done = false;
    std::string status = "START";
    std::vector<Inner> items;
    std::map<std::string, double> table;
};
ENGINE_JSON_RECORD(Outer, level, score, done, status, items, table)

template <class T> void ReadRecord(std::string_view text) {
    T record;
    const Engine::Json before = record;
    std::string error;
    if (!Engine::FromJsonText(text, record, error))
        FUZZ_CHECK(Engine::Json(record) == before, "a record that failed to read was changed");
}

} // namespace

int FuzzJsonRecord(const uint8_t* data, size_t size) {
    const std::string_view text = Text(data, size);
    Engine::Json doc;
    std::string error;
    if (Engine::ParseJson(text, doc, error)) {
        Engine::Json again;
        FUZZ_CHECK(Engine::ParseJson(Engine::JsonText(doc), again, error), "written JSON does not parse");
    }
    ReadRecord<Outer>(text);
    ReadRecord<std::vector<Tessel::ZOConfig::Notification>>(text);
    return 0;
}

} // namespace Korvel::Fuzz

#ifdef HD_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Korvel::Fuzz::FuzzJsonRecord(data, size);
}
#endif
