/*
 * Checks that a store keeps records and arrays of records as JSON text in prefs, and gives the
 * caller's default when an entry is absent or cannot be read. Tests write through the store and
 * read prefs, or the other way round, so both the text and its reading are pinned. Keys in prefs
 * carry the suffix 1 that the store adds.
 */
#include "foundation/ADataManager.h"
#include "support/GameFixture.h"

#include <vector>

using namespace Korvel;

namespace Saved {

// The initial values matter for reading: a member absent from the stored text keeps the one given
// here.
struct Attempt {
    int level = 1;
    float score = 0;
    std::string status = "START";
    std::vector<int> keys;
    bool operator==(const Attempt&) const = default;
};
// These names, in this order, are the stored text. Renaming a member would make its value in older
// text be ignored.
ENGINE_JSON_RECORD(Attempt, level, score, status, keys)

} // namespace Saved

namespace {

using PrefixedStore = TestSupport::GameFixture;
using Saved::Attempt;

TEST_F(PrefixedStore, RecordsAndArraysOfRecordsRoundTripAsJsonText) {
    auto* store = scene.CreateObject("store")->AddComponent<ADataManager>();
    const Attempt attempt{3, 1.5f, "WIN", {1, 2}};
    store->SetObject("ATTEMPT", attempt);
    EXPECT_EQ(prefs.GetString("ATTEMPT1"), R"({"level":3,"score":1.5,"status":"WIN","keys":[1,2]})")
        << "the text is the persisted format, under the decorated key";
    EXPECT_EQ(store->GetObject("ATTEMPT", Attempt{}), attempt);

    const std::vector<Attempt> attempts{attempt, {7, 0, "LOSE", {}}};
    store->SetArray("ATTEMPTS", attempts);
    // rfind from position 0 can match at the very start only, so this is a test of the prefix.
    EXPECT_EQ(prefs.GetString("ATTEMPTS1").rfind(R"([{"level":3,)", 0), 0u) << prefs.GetString("ATTEMPTS1");
    EXPECT_EQ(store->GetArray("ATTEMPTS", std::vector<Attempt>{}), attempts);
    store->SetArray("NONE", std::vector<Attempt>{});
    // The default passed in has two records, so an empty result can only come from the stored
    // entry.
    EXPECT_TRUE(store->GetArray("NONE", attempts).empty()) << "an empty array is a value, not an absent one";

    // Text from another build: members it lacked read as their defaults, members this build lacks are ignored.
    prefs.SetString("OLD1", R"({"level":9,"status":"WIN","retired":true})");
    // The missing score reads as 0, the record's own initial value, and not as the 1.5 of the
    // default passed in.
    EXPECT_EQ(store->GetObject("OLD", attempt), (Attempt{9, 0, "WIN", {}}));
}

TEST_F(PrefixedStore, MissingOrUnreadableEntriesGiveTheDefault) {
    auto* store = scene.CreateObject("store")->AddComponent<ADataManager>();
    // Unlike anything stored below, so getting it back proves that the entry was not read.
    const Attempt fallback{5, 2, "FALLBACK", {4}};
    const std::vector<Attempt> fallbacks{fallback, fallback};
    prefs.SetInt("INT1", 4);
    prefs.SetString("TEXT1", "not json");
    prefs.SetString("EMPTY1", "");
    prefs.SetString("KIND1", R"({"level":"three"})");
    prefs.SetString("ARRAY1", R"([{"level":3}])");
    prefs.SetString("OBJECT1", R"({"level":3})");
    // One whole record stands before the cut, but a broken text gives the default and no partial
    // array.
    prefs.SetString("CUT1", R"([{"level":3},{"le)");
    struct Case {
        const char* key;
        bool objectReads, arrayReads;
    };
    // An array does not read as an object nor an object as an array, so ARRAY and OBJECT succeed
    // in one column each.
    const Case cases[] = {{"ABSENT", false, false}, {"INT", false, false},  {"TEXT", false, false},
                          {"EMPTY", false, false},  {"KIND", false, false}, {"ARRAY", false, true},
                          {"OBJECT", true, false},  {"CUT", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(store->GetObject(c.key, fallback) == fallback, !c.objectReads) << c.key;
        EXPECT_EQ(store->GetArray(c.key, fallbacks) == fallbacks, !c.arrayReads) << c.key;
    }
    // The loop reads each key as an object and then as an array, hence two warnings.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "stored value KIND1 is not readable"), 2) << "named, once a read";
    EXPECT_EQ(prefs.GetString("TEXT1"), "not json") << "a failed read leaves the entry alone";
}

} // namespace
