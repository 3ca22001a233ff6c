/*
 * Plays the chest room inside the loaded main scene and checks its keys, chests, prizes, refills
 * and way out. Input goes mostly through taps on scene paths, while results are read straight from
 * the room, its chests and the saved data. Most tests open a visit with Begin(); UnlockAll() has
 * to come before it, because by the end of Begin() the visit has settled which chest holds the
 * skin. Rewarded ads are scripted and stay open, so a refill is complete only once the test closes
 * the ad.
 */
#include "game/menus/MenuChest.h"

#include "engine/core/Services.h"
#include "engine/platform/Random.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/I18nManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/ChestDoor.h"
#include "game/menus/InGameSupport.h"
#include "game/menus/MenuChestsButton.h"

#include <set>
#include <string>

using namespace Korvel;

namespace {

/// The chest room over the game's own main scene, with an ad network whose ads stay up until the test closes them.
class ChestRoom : public InGame::InGameFixture {
public:
    InGame::ScriptedAds ads{scene, process};

    MenuChest* room() { return game()->menuChest.Get(); }
    DataManager* data() { return ZOBehaviour::DATAMANAGER.Get(); }
    std::vector<Character*>& characters() { return ZOBehaviour::RESOURCESMANAGER->characters; }
    MenuChestsButton* chest(int i) { return room()->btChest[i].Get(); }
    int chests() { return static_cast<int>(room()->btChest.size()); }

    void Begin() {
        room()->BeginBonus();
        Frames(2);
    }
    // The object's name and its place in btChest have to agree: TapChest(4) taps the object
    // Chest4, and the tests then look at chest(4).
    void TapChest(int i) { Tap("Game/Canvas/MenuChest/Chests/Chest" + std::to_string(i)); }
    /// A chest that does not hold the skin, not opened yet, from the first.
    int NextCoinChest(int from = 0) {
        // The skin chest is passed over so that a test can count on coins. With no skin in the
        // room skinNumberChest is -1, which no index equals, so every closed chest qualifies. The
        // result is -1 when none is left.
        for (int i = from; i < chests(); ++i)
            if (i != room()->skinNumberChest && chest(i)->bt->interactable)
                return i;
        return -1;
    }
    /// Opens closed chests, from the first, until the keys run out.
    void SpendKeys() {
        // The key count is read again before each chest because a tap lowers it. With chests 0 to
        // 2 open and three new keys, chests 3 to 5 are tapped; the skin chest is not spared.
        for (int i = 0; i < chests() && room()->nbKeys > 0; ++i)
            if (!Opened(i))
                TapChest(i);
    }
    bool Opened(int i) { return !chest(i)->bt->interactable; }
    bool Shown(const Engine::Button* b) { return b->Owner()->ActiveSelf(); }
    // Needs the refill button on show, so the keys must be spent first. `watched` is set before
    // the ad closes, since it decides whether the keys come. A failing ASSERT leaves only this
    // helper; the calling test goes on.
    void Refill(bool watched) {
        ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
        ads.watchedThrough = watched;
        Tap("Game/Canvas/MenuChest/bt3Keys");
        ASSERT_TRUE(ads.Showing());
        ads.Close();
        Frames(1);
    }
    std::string BackLabel() { return room()->back->Owner()->GetComponentInChildren<Engine::Text>(true)->text; }
    void UnlockAll() {
        for (Character* c : characters())
            data()->UnlockCharacter(c->label);
    }
    // Sprites are compared by address with imgkeys, where 0 is the full key and 1 the used one.
    const Engine::Sprite* KeyShown(int k) { return room()->keys[k]->sprite.get(); }
};

TEST_F(ChestRoom, EveryFieldIsWiredAndEachChestHasANameOfItsOwn) {
    MenuChest* r = room();
    ASSERT_TRUE(r->back && r->bt3Keys && r->skinSprite && r->coin);
    ASSERT_EQ(r->keys.size(), 3u);
    ASSERT_EQ(r->imgkeys.size(), 2u);
    ASSERT_EQ(chests(), 9);
    std::set<std::string> names;
    for (int i = 0; i < chests(); ++i) {
        MenuChestsButton* c = chest(i);
        ASSERT_TRUE(c && c->bt && c->iChest && c->iSkin && c->iGold && c->TMoney);
        EXPECT_EQ(c->menuChest.Get(), r);
        // The set drops duplicates, so nine names at the end mean nine different ones. TapChest()
        // finds a chest by name and relies on that.
        names.insert(c->Owner()->Name());
    }
    EXPECT_EQ(names.size(), 9u);
}

TEST_F(ChestRoom, KeysAreSpentFromTheRightAndTheWayOutComesWithTheLast) {
    Begin();
    const Engine::Sprite* full = room()->imgkeys[0].get();
    const Engine::Sprite* used = room()->imgkeys[1].get();
    EXPECT_EQ(room()->nbKeys, 3);
    EXPECT_FALSE(Shown(room()->back.Get()));
    EXPECT_FALSE(Shown(room()->bt3Keys.Get()));
    struct Step {
        const Engine::Sprite* k0;
        const Engine::Sprite* k1;
        const Engine::Sprite* k2;
    };
    // Row n is the state after n + 1 keys: the first chest uses up slot 2, the second slot 1, the
    // third slot 0.
    const Step steps[] = {{full, full, used}, {full, used, used}, {used, used, used}};
    int next = 0;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The search starts at the chest just opened, which no longer qualifies, so it moves on.
        // With the skin in chest 1 the loop opens chests 0, 2 and 3.
        next = NextCoinChest(next);
        TapChest(next);
        EXPECT_TRUE(Opened(next));
        EXPECT_EQ(room()->nbKeys, 2 - n);
        EXPECT_EQ(KeyShown(0), steps[n].k0);
        EXPECT_EQ(KeyShown(1), steps[n].k1);
        EXPECT_EQ(KeyShown(2), steps[n].k2);
        EXPECT_EQ(Shown(room()->back.Get()), n == 2);
        EXPECT_EQ(Shown(room()->bt3Keys.Get()), n == 2);
    }
    EXPECT_EQ(room()->BackKey(), MenuChest::NO_THANKS);

    // No key left: a tap on a closed chest does nothing.
    const int coins = data()->GetCoins();
    const int closed = NextCoinChest();
    TapChest(closed);
    EXPECT_FALSE(Opened(closed));
    EXPECT_FALSE(chest(closed)->iGold->Owner()->ActiveSelf());
    EXPECT_EQ(data()->GetCoins(), coins);
    EXPECT_EQ(room()->nbKeys, 0);

    Tap("Game/Canvas/MenuChest/back");
    EXPECT_FALSE(room()->Owner()->ActiveSelf());
}

TEST_F(ChestRoom, WithNoLockedCharacterLeftEveryChestGivesCoins) {
    UnlockAll();
    Begin();
    EXPECT_EQ(room()->skinNumberChest, -1);
    EXPECT_EQ(room()->skinSprite->sprite.get(), room()->coin.get());
    int coins = data()->GetCoins();
    for (int n = 0; n < 3; ++n) {
        TapChest(n * 4);
        MenuChestsButton* c = chest(n * 4);
        EXPECT_TRUE(c->isMoney());
        EXPECT_TRUE(c->iGold->Owner()->ActiveSelf());
        EXPECT_FALSE(c->iSkin->Owner()->ActiveSelf());
        coins += c->money();
        EXPECT_EQ(data()->GetCoins(), coins) << "added at once";
        EXPECT_EQ(c->TMoney->text, std::to_string(c->money()));
    }
    // Long enough for the opening to finish: the exact comparisons below hold only once the chest
    // has shrunk to nothing and the coins have reached full size.
    RunFor(0.9);
    EXPECT_EQ(chest(0)->iChest->Owner()->LocalScale(), Engine::Vec3::Zero());
    EXPECT_EQ(chest(0)->iGold->Owner()->LocalScale(), (Engine::Vec3{1, 1, 1}));
}

TEST_F(ChestRoom, TheSkinChestUnlocksItsCharacterAtOnceWithoutWearingIt) {
    Begin();
    const Character* prize = room()->characterToUnlock.Get();
    ASSERT_TRUE(prize);
    const int at = room()->skinNumberChest;
    ASSERT_GE(at, 0);
    ASSERT_LT(at, chests());
    EXPECT_EQ(room()->skinSprite->sprite.get(), prize->sprite.get());
    EXPECT_FALSE(data()->IsUnlockCharacter(prize->label));
    const std::string worn = data()->GetCharacter();
    const int coins = data()->GetCoins();

    // Hide() follows with no RunFor() between, so an unlock left to the end of the opening
    // animation would fail the checks below.
    TapChest(at);
    room()->Hide(); // the player leaves at once
    EXPECT_TRUE(data()->IsUnlockCharacter(prize->label));
    EXPECT_EQ(data()->GetCharacter(), worn);
    EXPECT_EQ(data()->GetCoins(), coins);
    MenuChestsButton* c = chest(at);
    EXPECT_FALSE(c->isMoney());
    EXPECT_TRUE(c->iSkin->Owner()->ActiveSelf());
    EXPECT_FALSE(c->iGold->Owner()->ActiveSelf());
    EXPECT_EQ(c->iSkin->Owner()->GetComponent<Engine::Image>()->sprite.get(), prize->sprite.get());
}

TEST_F(ChestRoom, TwoRefillsAtMostAndOpenedChestsStayOpenUntilTheNextVisit) {
    Begin();
    SpendKeys();
    std::vector<int> opened;
    for (int i = 0; i < chests(); ++i)
        if (Opened(i))
            opened.push_back(i);
    ASSERT_EQ(opened.size(), 3u);

    // An ad closed early must not use up one of the two refills: UseReward() stays 0 and the
    // button remains for the next try.
    Refill(false);
    EXPECT_EQ(room()->nbKeys, 0) << "closed early: no keys";
    EXPECT_TRUE(Shown(room()->bt3Keys.Get()));
    EXPECT_EQ(room()->UseReward(), 0);

    Refill(true);
    EXPECT_EQ(room()->nbKeys, 3);
    EXPECT_EQ(KeyShown(0), room()->imgkeys[0].get());
    EXPECT_EQ(KeyShown(2), room()->imgkeys[0].get());
    EXPECT_FALSE(Shown(room()->back.Get()));
    EXPECT_FALSE(Shown(room()->bt3Keys.Get()));
    EXPECT_EQ(room()->BackKey(), MenuChest::NO_THANKS);
    for (int i : opened) {
        EXPECT_TRUE(Opened(i)) << "a refill keeps chest " << i << " open";
        // SpendKeys() may have opened the skin chest, so either prize will do.
        EXPECT_TRUE(chest(i)->iGold->Owner()->ActiveSelf() || chest(i)->iSkin->Owner()->ActiveSelf());
    }

    SpendKeys();
    EXPECT_TRUE(Shown(room()->bt3Keys.Get())) << "a second refill is offered";
    EXPECT_EQ(room()->BackKey(), MenuChest::NO_THANKS);
    Refill(true);
    // UseReward() counts the refills granted. The label key was still NO_THANKS after the first
    // one and turns to BACK only with the second.
    EXPECT_EQ(room()->UseReward(), 2);
    EXPECT_EQ(room()->BackKey(), MenuChest::BACK);
    EXPECT_EQ(BackLabel(), ZOBehaviour::ZOMANAGER->i18nManager()->GetString(MenuChest::BACK)) << "shown translated";
    SpendKeys();
    EXPECT_TRUE(Shown(room()->back.Get()));
    EXPECT_FALSE(Shown(room()->bt3Keys.Get())) << "no third refill";

    // A new visit closes every chest and starts over.
    Begin();
    EXPECT_EQ(room()->nbKeys, 3);
    EXPECT_EQ(room()->UseReward(), 0);
    EXPECT_EQ(room()->BackKey(), MenuChest::NO_THANKS);
    EXPECT_EQ(BackLabel(), ZOBehaviour::ZOMANAGER->i18nManager()->GetString(MenuChest::NO_THANKS));
    EXPECT_FALSE(Shown(room()->back.Get()));
    EXPECT_FALSE(Shown(room()->bt3Keys.Get()));
    for (int i = 0; i < chests(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Opened(i));
        EXPECT_EQ(chest(i)->iChest->Owner()->LocalScale(), (Engine::Vec3{1, 1, 1}));
        EXPECT_FALSE(chest(i)->iGold->Owner()->ActiveSelf());
        EXPECT_FALSE(chest(i)->iSkin->Owner()->ActiveSelf());
    }
}

TEST_F(ChestRoom, AVisitEmptiesTheKeysGatheredInRuns) {
    screen()->nbKey = 3;
    Begin();
    EXPECT_EQ(screen()->nbKey, 0);
}

TEST_F(ChestRoom, ChestsHoldOneFiveTenOrFiftyCoins) {
    UnlockAll();
    Begin();
    // Seeded after Begin(), so that whatever the visit draws cannot shift the sequence; the fixed
    // seed makes the counts repeatable.
    Engine::Random::Global().Seed(20261224);
    std::multiset<int> seen;
    MenuChestsButton* c = chest(0);
    for (int n = 0; n < 400; ++n) {
        c->RandomAward();
        ASSERT_TRUE(c->isMoney());
        seen.insert(c->money());
    }
    for (int amount : seen)
        EXPECT_TRUE(amount == 1 || amount == 5 || amount == 10 || amount == 50) << amount;
    // 400 draws over four amounts give about 100 each with a standard deviation near 8.7, so the
    // bound of 60 leaves ample room.
    for (int amount : {1, 5, 10, 50})
        EXPECT_GT(seen.count(amount), 60u) << amount << " comes about one time in four";
}

TEST_F(ChestRoom, TheHomeScreensDoorShowsAtThreeKeysAndOpensTheRoom) {
    Engine::SceneObject* home = scene.Find("Game/Canvas/MenuHome");
    // The door is put together by hand under the home screen. ChestDoor sits on the holder and the
    // button on a child, so hiding bDoor leaves the script's own object active. The button is
    // assigned before the first frame runs.
    Engine::SceneObject* holder = scene.CreateObject("ChestDoor", home);
    holder->AddComponent<Engine::UiRect>()->SetSizeToAnchors({190, 190});
    Engine::SceneObject* bDoor = scene.CreateObject("bDoor", holder);
    bDoor->AddComponent<Engine::UiRect>()->SetSizeToAnchors({190, 190});
    bDoor->AddComponent<Engine::Image>();
    auto* button = bDoor->AddComponent<Engine::Button>();
    holder->AddComponent<ChestDoor>()->button.Reset(button);
    Frames(2);
    EXPECT_FALSE(bDoor->ActiveSelf()) << "no key yet";
    screen()->nbKey = 2;
    Frames(1);
    EXPECT_FALSE(bDoor->ActiveSelf());
    screen()->nbKey = 3;
    Frames(1);
    ASSERT_TRUE(bDoor->ActiveSelf());
    Tap("Game/Canvas/MenuHome/ChestDoor/bDoor");
    EXPECT_TRUE(room()->Owner()->ActiveSelf());
    EXPECT_EQ(room()->nbKeys, 3);
    Frames(1);
    EXPECT_FALSE(bDoor->ActiveSelf()) << "the keys went into the room";
}

} // namespace
