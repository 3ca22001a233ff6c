/*
 * Checks the small helpers for numbers, strings, easing, arrays, scene objects, stored settings
 * and JSON, largely by tables of inputs and expected results. The first tests call plain functions
 * and need no scene. Those under Foundation use the game fixture, because they build objects, read
 * the log or look straight into prefs to see what a store really wrote.
 */
#include "foundation/ADataManager.h"
#include "foundation/AResourcesManager.h"
#include "foundation/JsonUtilityArray.h"
#include "foundation/UtilsEase.h"
#include "foundation/ZoArrayExtensions.h"
#include "foundation/ZoNumberExtensions.h"
#include "foundation/ZoSceneObjectExtensions.h"
#include "foundation/ZoStringExtensions.h"
#include "support/GameFixture.h"

#include <set>

using namespace Korvel;

namespace {

TEST(Numbers, OrdinalsGroupingAndClockTimes) {
    // The last digit picks the suffix, except that 11, 12 and 13 take "th", also after a hundred:
    // 101 gives "101st" but 111 gives "111th".
    const std::pair<int, const char*> ordinals[] = {{0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},
                                                    {4, "4th"},   {11, "11th"},   {12, "12th"},   {13, "13th"},
                                                    {22, "22nd"}, {101, "101st"}, {111, "111th"}, {112, "112th"}};
    for (const auto& [n, text] : ordinals)
        EXPECT_EQ(ZoIntegerExtensions::ToStringWithSuffix(n), text);
    // The minus sign is no digit of a group: -1234 becomes "-1,234".
    const std::pair<int, const char*> grouped[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"}};
    for (const auto& [n, text] : grouped)
        EXPECT_EQ(ZoIntegerExtensions::ToDisplay(n), text);
    // Seconds are cut, not rounded: 59.99 stays "00:59", and 75.9 is one minute and 15 seconds.
    const std::pair<float, const char*> times[] = {{75.9f, "01:15"}, {59.99f, "00:59"}, {600, "10:00"}, {0, "00:00"}};
    for (const auto& [s, text] : times)
        EXPECT_EQ(ZoFloatExtensions::ToStringTime(s), text);
}

TEST(Strings, SentencesCamelCaseAndEnumNames) {
    struct Case {
        const char* in;
        const char* spaced;
        const char* camel;
        const char* enumText;
    };
    // Spacing goes before inner capitals, so "hello world" gains none. The camel form drops the
    // space and raises the next letter, and the enum form keeps the first capital alone:
    // "RamboMode" becomes "Rambo mode".
    const Case cases[] = {{"RamboMode", "Rambo Mode", "ramboMode", "Rambo mode"},
                          {"StopTime", "Stop Time", "stopTime", "Stop time"},
                          {"hello world", "hello world", "helloWorld", "Hello world"},
                          {"HelloWorld", "Hello World", "helloWorld", "Hello world"},
                          {"", "", "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoStringExtensions::AddSpacesToSentence(c.in), c.spaced) << c.in;
        EXPECT_EQ(ZoStringExtensions::ToCamelCase(c.in), c.camel) << c.in;
        EXPECT_EQ(ZoStringExtensions::EnumToString(c.in), c.enumText) << c.in;
    }
    EXPECT_EQ(ZoStringExtensions::ToCapitalize("abc"), "Abc");
    // Hex 80 is 128, hence an alpha of 128/255. Three digits are the short, opaque form, and five
    // digits fit no form and give white.
    EXPECT_EQ(ZoStringExtensions::ToColor("#FF000080"), (Engine::Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(ZoStringExtensions::ToColor("#0f0"), (Engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(ZoStringExtensions::ToColor("red"), (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(ZoStringExtensions::ToColor("#12345"), Engine::Color::White());
}

TEST(Easing, TableValues) {
    using F = float (*)(float);
    struct Curve {
        const char* name;
        F f;
        float atQuarter, atHalf, atThreeQuarters;
    };
    // The values are exact powers. InCubic at 0.25 is 0.25^3 = 0.015625; OutCubic is its mirror, 1
    // - 0.75^3 = 0.578125; InOutCubic joins two halves, so at 0.25 it is 4 * 0.25^3 = 0.0625 and
    // at 0.5 it is 0.5.
    const Curve curves[] = {
        {"InQuad", UtilsEase::InQuad, 0.0625f, 0.25f, 0.5625f},
        {"OutQuad", UtilsEase::OutQuad, 0.4375f, 0.75f, 0.9375f},
        {"InOutQuad", UtilsEase::InOutQuad, 0.125f, 0.5f, 0.875f},
        {"InCubic", UtilsEase::InCubic, 0.015625f, 0.125f, 0.421875f},
        {"OutCubic", UtilsEase::OutCubic, 0.578125f, 0.875f, 0.984375f},
        {"InOutCubic", UtilsEase::InOutCubic, 0.0625f, 0.5f, 0.9375f},
        {"InQuart", UtilsEase::InQuart, 0.00390625f, 0.0625f, 0.31640625f},
        {"OutQuart", UtilsEase::OutQuart, 0.68359375f, 0.9375f, 0.99609375f},
        {"InOutQuart", UtilsEase::InOutQuart, 0.03125f, 0.5f, 0.96875f},
        {"InQuint", UtilsEase::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f},
        {"OutQuint", UtilsEase::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f},
        {"InOutQuint", UtilsEase::InOutQuint, 0.015625f, 0.5f, 0.984375f},
    };
    for (const Curve& c : curves) {
        EXPECT_FLOAT_EQ(c.f(0), 0) << c.name;
        EXPECT_FLOAT_EQ(c.f(1), 1) << c.name;
        EXPECT_NEAR(c.f(0.25f), c.atQuarter, 1e-6f) << c.name;
        EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-6f) << c.name;
        EXPECT_NEAR(c.f(0.75f), c.atThreeQuarters, 1e-6f) << c.name;
    }
    // 2 * 2 = 4: a caller that wants to stay within 0..1 has to limit the progress itself.
    EXPECT_FLOAT_EQ(UtilsEase::InQuad(2), 4) << "not clamped";
}

TEST(Arrays, ShuffleLeavesItsArgumentAndKeepsEveryElement) {
    const std::vector<int> one{7}, none{};
    EXPECT_EQ(ZoArrayExtensions::Random(one), one);
    EXPECT_EQ(ZoArrayExtensions::Random(none), none);
    const std::vector<int> items{0, 1, 2, 3};
    std::set<std::vector<int>> orders;
    // There are 4! = 24 orders. If they are equally likely, the chance that 400 draws miss one of
    // them is about one in a million, so the count below is dependable without a fixed seed.
    for (int i = 0; i < 400; ++i) {
        std::vector<int> shuffled = ZoArrayExtensions::Random(items);
        // Multisets ignore order but not repeats, so a lost or doubled element shows.
        EXPECT_EQ(std::multiset<int>(shuffled.begin(), shuffled.end()), std::multiset<int>(items.begin(), items.end()));
        orders.insert(shuffled);
    }
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(orders.size(), 24u) << "every order of four appears";
    EXPECT_EQ(ZoArrayExtensions::RemoveAt(items, 1), (std::vector<int>{0, 2, 3}));
}

using Foundation = TestSupport::GameFixture;

// A store of version 2. Its keys must not meet those of the default store, which end in 1.
class StoreV2 : public ADataManager {
    ENGINE_COMPONENT(StoreV2, ADataManager)
public:
    StoreV2() : ADataManager("", 2) {}
};
ENGINE_REGISTER(StoreV2) {}

TEST_F(Foundation, ChildSearchesAndNamedChildren) {
    // The tree is root with children a and x; a holds deep, also named "x", and x holds one more
    // "x".
    auto* root = scene.CreateObject("root");
    auto* a = scene.CreateObject("a", root);
    auto* deep = scene.CreateObject("x", a);
    auto* x = scene.CreateObject("x", root);
    scene.CreateObject("x", x);
    EXPECT_EQ(ZoSceneObjectExtensions::GetChildObjectByNameRec(root, "x"), deep) << "below a child before its sibling";
    EXPECT_EQ(ZoSceneObjectExtensions::GetChildObjectsByNameRec(root, "x"),
              (std::vector<Engine::SceneObject*>{deep, x}))
        << "no descent into a match";
    // The search by start of name passes over deep, which lies one level lower, and gives the
    // direct child.
    EXPECT_EQ(ZoSceneObjectExtensions::GetChildObjectByNameStart(root, "x"), x);
    EXPECT_EQ(ZoSceneObjectExtensions::GetChildObjectByName(root, "none", true), nullptr);
    EXPECT_EQ(log.Count("root do not have object none"), 1);
    // An empty name makes the new object take the name of its component's type, without the
    // namespace.
    auto* made = ZoSceneObjectExtensions::AddChildObject<ADataManager>(root, "");
    EXPECT_EQ(made->Owner()->Name(), "ADataManager");
    EXPECT_EQ(made->Owner()->Parent(), root);
    ZoSceneObjectExtensions::SetLayerRec(root, 8);
    EXPECT_EQ(deep->Layer(), 8);
}

TEST_F(Foundation, PrefixedStoreKeysVersionsAndBools) {
    auto* v1 = scene.CreateObject("v1")->AddComponent<ADataManager>();
    // The stored key is the given one with the version behind it; even an empty key becomes "1".
    EXPECT_EQ(v1->GetKey("LEVEL"), "LEVEL1");
    EXPECT_EQ(v1->GetKey(""), "1");
    v1->SetInt("LEVEL", 5);
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 5);
    // Written straight into prefs under the full key. The entry exists, so the default true is not
    // used, and 2 does not count as true.
    prefs.SetInt("FLAG1", 2);
    EXPECT_FALSE(v1->GetBool("FLAG", true)) << "only 1 reads as true";
    EXPECT_TRUE(v1->GetBool("ABSENT", true));
    v1->SetBool("ON", true);
    EXPECT_EQ(prefs.GetInt("ON1"), 1);

    auto* v2 = scene.CreateObject("v2")->AddComponent<StoreV2>();
    // The entry LEVEL1 exists with 5, yet this store falls back to -1.
    EXPECT_EQ(v2->GetInt("LEVEL", -1), -1) << "version 2 reads nothing of version 1";

    prefs.SetString("OTHER", "kept");
    // OTHER was written without the store's suffix, so the narrower deletion leaves it; passing
    // true removes it as well.
    v1->DeleteAll(false);
    EXPECT_TRUE(prefs.HasKey("OTHER"));
    v1->DeleteAll(true);
    EXPECT_FALSE(prefs.HasKey("OTHER"));
    EXPECT_FALSE(prefs.HasKey("LEVEL1"));
}

TEST_F(Foundation, JsonArraysThroughTheWrapperAndBatchedReleases) {
    // The wrapper does not show in the text: both directions deal in a bare array.
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{}), "[]");
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{1, 2}), "[1,2]");
    EXPECT_TRUE(JsonUtilityArray::FromJson<int>("[]").empty());
    EXPECT_EQ(JsonUtilityArray::FromJson<std::string>("[\"a\",\"b\"]"), (std::vector<std::string>{"a", "b"}));

    auto* loader = scene.CreateObject("loader")->AddComponent<AResourcesManager>();
    // Finding nothing is no failure: the result is an empty dictionary and the log states a count
    // of 0.
    EXPECT_TRUE(loader->LoadDictionary<Engine::TextAsset>("Nowhere").empty());
    EXPECT_EQ(log.Count("[Nowhere] : 0 TextAsset load !"), 1);
    EXPECT_EQ(loader->LoadJson<std::vector<int>>("Missing"), nullptr);
    EXPECT_EQ(log.Count("[ JSON: Missing not found !"), 1);
}

} // namespace
