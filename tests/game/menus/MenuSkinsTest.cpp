/*
 * Runs the character shop against the real main scene: how its grid is built, which tiles and
 * buttons take a tap, and what a watched ad or a pick does to the stored data and to the hero. The
 * tests act through taps and through the data manager, then compare places that must agree: the
 * stored unlocks, the shop's tiles and the hero's model. The tiles are built by the first opening,
 * so tests that look one up open the shop first. The last test draws pictures instead of comparing
 * values.
 */
#include "game/menus/MenuSkins.h"

#include "engine/core/Services.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/Character.h"
#include "game/flow/ResourcesManager.h"
#include "game/menus/InGameSupport.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuChestsButton.h"
#include "game/menus/MenuSkinsButton.h"

#include <cstdlib>
#include <set>
#include <string>

using namespace Korvel;

namespace {

/// The shop over the game's own main scene, with an ad network whose ads stay up until the test closes them.
class SkinsShop : public InGame::InGameFixture {
public:
    InGame::ScriptedAds ads{scene, process};

    MenuSkins* shop() { return game()->menuSkins.Get(); }
    DataManager* data() { return ZOBehaviour::DATAMANAGER.Get(); }
    std::vector<Character*>& characters() { return ZOBehaviour::RESOURCESMANAGER->characters; }

    /// As the home screen opens it.
    void Open() {
        // The coin text is refreshed by a call of its own after the shop is shown, and two frames
        // pass before a test reads the tiles or their corners.
        shop()->Display();
        shop()->UpdateCoin();
        Frames(2);
    }
    void UnlockAll() {
        for (Character* c : characters())
            data()->UnlockCharacter(c->label);
    }
    // A set ignores catalogue order, so snapshots taken before and after an ad can be compared
    // with ==.
    std::set<std::string> Unlocked() {
        std::set<std::string> labels;
        for (Character* c : characters())
            if (data()->IsUnlockCharacter(c->label))
                labels.insert(c->label);
        return labels;
    }
    void TapObject(const Engine::SceneObject& object) {
        // Corners 0 and 2 lie opposite each other, so their mean is the middle of the tile: (100,
        // 200) and (300, 400) give (200, 300). Press and release are queued at that same point
        // before a frame runs, which makes them one tap.
        const auto corners = object.GetComponent<Engine::UiRect>()->Corners();
        const Engine::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        queue().PointerDown(1, centre);
        queue().PointerUp(1, centre);
        Frames(1);
    }
    void TapUnlock() { Tap("Game/Canvas/MenuSkins/Panel/bUnlock"); }
    // Null when no tile carries the label. Callers dereference the result, so the shop must have
    // been opened and the label must be one of the catalogue's.
    MenuSkinsButton* ButtonOf(const std::string& label) {
        for (MenuSkinsButton* b : shop()->GetMenuSkinsButtons())
            if (b->character() && b->character()->label == label)
                return b;
        return nullptr;
    }
};

TEST(SkinsShopGrid, RowsOfTwoColumnsAndTheGridsTopStaysOnItsAnchors) {
    struct Case {
        int characters, rows;
        float height, y;
    };
    // Rows round up and are 355 high each: 5 characters need 3 rows, 3 * 355 = 1065, and y is
    // minus half of that, -532.5, which keeps the top edge in place as the grid grows. No
    // characters give zeros throughout.
    for (const Case c : {Case{5, 3, 1065, -532.5f}, Case{6, 3, 1065, -532.5f}, Case{1, 1, 355, -177.5f},
                         Case{2, 1, 355, -177.5f}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(c.characters);
        EXPECT_EQ(MenuSkins::GridRows(c.characters), c.rows);
        EXPECT_EQ(MenuSkins::GridSize(c.characters), (Engine::Vec2{0, c.height}));
        EXPECT_FLOAT_EQ(MenuSkins::GridY(c.characters), c.y);
    }
}

TEST_F(SkinsShop, TheFirstOpeningBuildsOneButtonPerCharacterInCatalogueOrder) {
    Open();
    MenuSkins* s = shop();
    const int count = static_cast<int>(characters().size());
    ASSERT_EQ(count, 6);
    const std::vector<MenuSkinsButton*> buttons = s->GetMenuSkinsButtons();
    ASSERT_EQ(buttons.size(), characters().size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->character(), characters()[i]);
        EXPECT_EQ(buttons[i]->iIcon->sprite.get(), characters()[i]->sprite.get());
        EXPECT_TRUE(buttons[i]->Owner()->ActiveSelf());
        EXPECT_FALSE(buttons[i]->iSticker->Owner()->ActiveSelf()) << "no prices in this shop";
    }
    // The grid is reached as the parent of the first tile. Its size and y must match what the
    // static formulas give for six characters, three rows.
    const Engine::SceneObject* grid = buttons[0]->Owner()->Parent();
    const auto* rect = grid->GetComponent<Engine::UiRect>();
    EXPECT_EQ(rect->SizeToAnchors(), MenuSkins::GridSize(count));
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, MenuSkins::GridY(count));
    // Moved out of the grid and switched off, the template takes no cell among the tiles.
    EXPECT_EQ(s->pfButton->Owner()->Parent(), s->Owner()) << "the template leaves the grid";
    EXPECT_FALSE(s->pfButton->Owner()->ActiveSelf());
    EXPECT_FALSE(s->tGold->Owner()->Parent()->ActiveSelf()) << "the shop shows no coins";
    EXPECT_EQ(s->tGold->text, std::to_string(data()->GetCoins()));

    // The buttons stay within the screen (the reference screen is 1248 x 2688 pixels here).
    for (MenuSkinsButton* b : buttons)
        for (const Engine::Vec3& corner : b->Owner()->GetComponent<Engine::UiRect>()->Corners()) {
            // The corners are compared in screen pixels, so 0 and the screen's size are the limits
            // on each axis.
            EXPECT_GE(corner.x, 0);
            EXPECT_LE(corner.x, 1248);
            EXPECT_GE(corner.y, 0);
            EXPECT_LE(corner.y, 2688);
        }

    // Shown again, it builds nothing more.
    s->Hide();
    // Building again would bring the count to twelve.
    Open();
    EXPECT_EQ(s->GetMenuSkinsButtons().size(), characters().size());
}

TEST_F(SkinsShop, WithEveryCharacterUnlockedTheUnlockButtonTakesNoTapFromTheStart) {
    UnlockAll();
    shop()->Display();
    // Read before a frame runs, so Display itself must have set it; an update a frame later would
    // leave a moment in which a tap counts.
    EXPECT_FALSE(shop()->bUnlock->interactable) << "before any frame";
    Frames(2);
    // With an ad ready, it is the greyed button that keeps it from showing, not an empty network.
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);
    TapUnlock();
    EXPECT_FALSE(ads.Showing());
    EXPECT_TRUE(ads.Shown().empty());
}

TEST_F(SkinsShop, OnlyAWatchedRewardedAdUnlocksARandomCharacterAndTheHeroWearsItAtOnce) {
    Open();
    const std::set<std::string> before = Unlocked();
    const std::string worn = data()->GetCharacter();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(shop()->bUnlock->interactable);
    ads.SetLoaded(InGame::ScriptedAds::Format::Rewarded, true);

    ads.watchedThrough = false;
    TapUnlock();
    ASSERT_TRUE(ads.Showing());
    ads.Close();
    Frames(1);
    EXPECT_EQ(Unlocked(), before) << "closed early: nothing";
    EXPECT_EQ(data()->GetCharacter(), worn);

    ads.watchedThrough = true;
    // Kept for its address alone: the model is replaced below, so the pointer is compared and not
    // followed.
    const Character* model = hero()->character.Get();
    TapUnlock();
    ASSERT_TRUE(ads.Showing());
    ads.Close();
    // Read with no frame in between, so the unlock and the change of character must happen as the
    // ad closes.
    const std::set<std::string> after = Unlocked();
    ASSERT_EQ(after.size(), 2u);
    std::string won;
    // The draw is random, so the winner is found as the label that the earlier snapshot lacks.
    for (const std::string& label : after)
        if (!before.count(label))
            won = label;
    EXPECT_EQ(data()->GetCharacter(), won) << "the new character is worn";
    ASSERT_TRUE(hero()->character);
    EXPECT_NE(hero()->character.Get(), model) << "the hero's model is rebuilt";
    EXPECT_EQ(hero()->character->label, won);
    Frames(1);
    EXPECT_TRUE(ButtonOf(won)->bt->interactable);
    EXPECT_FALSE(ButtonOf(won)->iLock->Owner()->ActiveSelf());

    // The last locked one: the button stops taking taps.
    for (Character* c : characters())
        if (c != characters().back())
            data()->UnlockCharacter(c->label);
    // At most one character is still locked here, so the random draw has no second choice and the
    // end state is the same on each run.
    TapUnlock();
    ads.Close();
    EXPECT_EQ(Unlocked().size(), characters().size());
    EXPECT_FALSE(shop()->bUnlock->interactable);
}

TEST_F(SkinsShop, TheCurrentCharactersTileIsTintedAndTheTintFollowsAPick) {
    // Unlocked before the shop opens, so the grid starts with three kinds of tile: worn (0),
    // unlocked but not worn (3) and locked (1).
    data()->UnlockCharacter(characters()[3]->label);
    Open();
    MenuSkinsButton* first = ButtonOf(characters()[0]->label);
    MenuSkinsButton* fourth = ButtonOf(characters()[3]->label);
    MenuSkinsButton* locked = ButtonOf(characters()[1]->label);
    EXPECT_EQ(first->iButton->color, first->colorActive);
    EXPECT_EQ(fourth->iButton->color, Engine::Color::White());
    EXPECT_FALSE(locked->bt->interactable);
    EXPECT_TRUE(locked->iLock->Owner()->ActiveSelf());
    EXPECT_FALSE(first->iLock->Owner()->ActiveSelf());

    const Character* model = hero()->character.Get();
    TapObject(*fourth->Owner());
    EXPECT_EQ(data()->GetCharacter(), characters()[3]->label);
    EXPECT_NE(hero()->character.Get(), model);
    EXPECT_EQ(hero()->character->label, characters()[3]->label);
    // The stored choice and the hero change with the tap; the tints are read a frame later, when
    // the tiles have followed.
    Frames(1);
    EXPECT_EQ(fourth->iButton->color, fourth->colorActive);
    EXPECT_EQ(first->iButton->color, Engine::Color::White());

    // A locked character's tile takes no pick.
    TapObject(*locked->Owner());
    EXPECT_EQ(data()->GetCharacter(), characters()[3]->label);

    // Unlocked elsewhere (a chest, the win screen): the shop follows on the next frame.
    data()->UnlockCharacter(characters()[1]->label);
    Frames(1);
    EXPECT_TRUE(locked->bt->interactable);
    EXPECT_FALSE(locked->iLock->Owner()->ActiveSelf());
}

TEST_F(SkinsShop, BackClosesTheShopOnceTheInterstitialIsDone) {
    Open();
    // The first interstitial after launch never shows: the shop closes at once.
    Tap("Game/Canvas/MenuSkins/bBack");
    EXPECT_FALSE(shop()->Owner()->ActiveSelf());
}

// Pictures for a human eye of the shop and of the chest room with some chests open, at the smallest phone screen
// and at the reference one, drawn offscreen into the folder named by HD_MENU_SHOTS; skipped without it or without
// offscreen drawing.
TEST_F(SkinsShop, PicturesOfTheShopAndTheChestRoom) {
    const char* dir = std::getenv("HD_MENU_SHOTS");
    if (!dir)
        GTEST_SKIP() << "HD_MENU_SHOTS names no folder";
    Engine::ScopedService<Engine::AssetSource> fonts{&resources};
    data()->UnlockCharacter(characters()[2]->label);
    data()->SetCoins(120);
    Engine::SceneRenderer& renderer = scene.System<Engine::SceneRenderer>();
    std::string error;
    // The renderer draws the UI of a scene whose UI system exists; here nothing has made it yet.
    scene.System<Engine::UiSystem>();
    for (const Engine::Vec2 size : {Engine::Vec2{576, 1248}, Engine::Vec2{1248, 2688}}) {
        // The renderer gets a bare pointer to this context, which dies at the end of the loop
        // pass, so the pointer is cleared at the bottom of the loop.
        auto context = Engine::OffscreenContext::Create(static_cast<int>(size.x), static_cast<int>(size.y), error);
        if (!context)
            GTEST_SKIP() << error;
        renderer.SetContext(context.get());
        // The width tells the two sizes apart: skins-576.png and skins-1248.png.
        const std::string suffix = "-" + std::to_string(static_cast<int>(size.x)) + ".png";
        auto shot = [&](const std::string& name) {
            EXPECT_TRUE(context->SaveScreenshot(std::string(dir) + "/" + name + suffix, error)) << error;
        };
        Open();
        RunFor(1.0);
        shot("skins");
        shop()->Hide();

        MenuChest* room = game()->menuChest.Get();
        room->BeginBonus();
        Frames(2);
        // Two coin chests and the skin's: the keys run out and the way out and the refill come up.
        const int skin = room->skinNumberChest;
        // Three different chests whichever one holds the skin: with the skin in 0 the taps go to
        // 1, 4, 0; in 4 to 0, 8, 4; in 2 to 0, 4, 2. The skin's chest comes last.
        for (int i : {skin == 0 ? 1 : 0, skin == 4 ? 8 : 4, skin})
            TapObject(*room->btChest[i]->Owner());
        RunFor(1.0);
        shot("chest");
        room->Hide();
        renderer.SetContext(nullptr);
    }
}

} // namespace
