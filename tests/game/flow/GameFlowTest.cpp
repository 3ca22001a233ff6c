/*
 * Drives the game's state machine in a loaded test scene and checks what each switch does to the
 * course, the screens and the stored progress. The fixture loads the scene and runs one frame, and
 * the tests then reach the game and its managers through the static ZOBehaviour entries. Calls to
 * SetState, Lose or Play take effect within the call, so the checks follow directly with no
 * further frames. The later tests query the catalogue and the stored progress without switching
 * state.
 */
#include "framework/core/ZODataManager.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Player.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuWin.h"
#include "support/GameFixture.h"

using namespace Korvel;
using Engine::Handle;

namespace {

class GameFlow : public TestSupport::GameFixture {
public:
    // The entries and the first course exist only after the frame has run, so a test that reads
    // them needs both steps in this order.
    void SetUp() override {
        LoadScene("Main.json");
        Frames(1); // first runs: the game enters Home and builds level 1
    }
    Game* game() { return ZOBehaviour::GAME.Get(); }
    DataManager* data() { return ZOBehaviour::DATAMANAGER.Get(); }
    // ActiveSelf reads the menu's own flag, so a hidden parent would not show up here. The name
    // must be that of an object directly under Game/Canvas, because the result of Find is used at
    // once.
    bool Shown(const char* menu) { return scene.Find(std::string("Game/Canvas/") + menu)->ActiveSelf(); }
};

TEST_F(GameFlow, StartsHomeWithTheFirstCourseAndEveryEntryRegistered) {
    ASSERT_TRUE(game());
    EXPECT_EQ(game()->state(), Game::States::Home);
    EXPECT_TRUE(Shown("MenuHome"));
    EXPECT_FALSE(Shown("MenuGame"));
    ASSERT_TRUE(game()->map());
    EXPECT_EQ(game()->map()->Owner()->Name(), "Level1 (Copy)");
    EXPECT_EQ(game()->map()->Owner()->Parent(), game()->Owner());
    EXPECT_TRUE(ZOBehaviour::PLAYER) << "the course's hero registered itself";
    EXPECT_EQ(ZOBehaviour::PLAYER->Owner()->Parent(), game()->map()->Owner());
    EXPECT_TRUE(ZOBehaviour::CAM && ZOBehaviour::ZOMANAGER && ZOBehaviour::DATAMANAGER &&
                ZOBehaviour::RESOURCESMANAGER);
}

/// Records what a state listener sees at the moment of the event.
struct Seen {
    Game::States state;
    // A copy of the name rather than a pointer, because the course is destroyed during the switch
    // to Home and the test reads this entry afterwards.
    std::string course;
    bool homeShown, winShown;
    int level;
};

class Listener : public Engine::Behaviour {
    ENGINE_COMPONENT(Listener, Engine::Behaviour)
public:
    std::vector<Seen> seen;
    // Reads the live game inside the event, so each entry fixes the order of listener, screen
    // switch and level change. A check made after SetState returns could not tell these apart.
    void OnState(Game::States s) {
        Game* g = ZOBehaviour::GAME.Get();
        seen.push_back({s, g->map() ? g->map()->Owner()->Name() : "", g->menuHome->Owner()->ActiveSelf(),
                        g->menuWin->Owner()->ActiveSelf(), ZOBehaviour::DATAMANAGER->GetLevel()});
    }
};
ENGINE_REGISTER(Listener) {}

TEST_F(GameFlow, ListenersRunBeforeTheScreensSwitchAndSeeTheOldCourse) {
    auto* listener = scene.CreateObject("listener")->AddComponent<Listener>();
    game()->onStateChanged.Add(listener, &Listener::OnState);
    // The handle turns false once its Map is destroyed, which lets the test detect the destruction
    // without touching freed memory.
    Handle<Map> oldCourse(game()->map());

    game()->SetState(Game::States::Playing);
    game()->SetState(Game::States::Playing); // the same state again: nothing
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_GAME_COUNT"), 1);
    game()->SetState(Game::States::Win);
    EXPECT_EQ(data()->GetLevel(), 2) << "advanced before the win screen";
    EXPECT_TRUE(Shown("MenuWin"));
    game()->SetState(Game::States::Home);
    EXPECT_FALSE(oldCourse) << "destroyed at once by the return home";
    EXPECT_EQ(game()->map()->Owner()->Name(), "Level2 (Copy)") << "the course of the level stored now";

    // Four SetState calls give three events, Playing, Win and Home, since the repeated Playing
    // raises none.
    ASSERT_EQ(listener->seen.size(), 3u);
    EXPECT_EQ(listener->seen[0].state, Game::States::Playing);
    EXPECT_TRUE(listener->seen[0].homeShown) << "the old state's screen is still up";
    EXPECT_EQ(listener->seen[1].state, Game::States::Win);
    EXPECT_FALSE(listener->seen[1].winShown);
    EXPECT_EQ(listener->seen[1].level, 1) << "the level moves on after the listeners";
    EXPECT_EQ(listener->seen[2].course, "Level1 (Copy)") << "at Home the old course still exists";
    game()->onStateChanged.Remove(listener, &Listener::OnState);
    EXPECT_TRUE(game()->onStateChanged.Empty());
}

// The stored game count goes to 1 at the first Playing. Lose closes that game, so the next Playing
// makes it 2, and the last one leaves it at 2.
TEST_F(GameFlow, LoseKeepsTheLevelAndTheHubBracketsGames) {
    auto* hub = ZOBehaviour::ZOMANAGER.Get();
    game()->SetState(Game::States::Playing);
    EXPECT_TRUE(hub->HasGameStarted());
    game()->Lose();
    EXPECT_FALSE(hub->HasGameStarted());
    EXPECT_TRUE(Shown("MenuLose"));
    EXPECT_EQ(data()->GetLevel(), 1);
    game()->SetState(Game::States::Home);
    EXPECT_EQ(game()->map()->Owner()->Name(), "Level1 (Copy)");
    // Leaving through the in-game back button sends no finish; the next Playing is then not a new start.
    game()->SetState(Game::States::Playing);
    game()->SetState(Game::States::Home);
    game()->SetState(Game::States::Playing);
    EXPECT_EQ(prefs.GetInt("ZO_PLAYER_GAME_COUNT"), 2);
}

TEST_F(GameFlow, PastTheLastTemplateLevelsDrawARandomCourse) {
    // GetMap follows the stored level on each call, so writing the level is enough and no course
    // has to be built.
    data()->SetInt(DataManager::LEVEL, 3);
    EXPECT_EQ(ZOBehaviour::RESOURCESMANAGER->GetMap()->Path(), "Levels/Level3");
    data()->SetInt(DataManager::LEVEL, 40);
    std::set<std::string> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert(ZOBehaviour::RESOURCESMANAGER->GetMap()->Path());
    // The set drops duplicates, so 3 means that each template came up at least once. If the draw
    // is even, 60 draws miss one of the three with a chance of about 8 in 100 billion.
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(GameFlow, PlayOnTheHomeScreenEntersPlayingAtOnceWithoutAnAd) {
    game()->menuHome->Play();
    EXPECT_EQ(game()->state(), Game::States::Playing);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[Tessel][CONFIG][Ads] not init"), 1);
}

TEST_F(GameFlow, CatalogueLoadsTheSkinSeriesUpToTheFirstGap) {
    const auto& characters = ZOBehaviour::RESOURCESMANAGER->characters;
    ASSERT_EQ(characters.size(), 2u) << "Skin0, Skin1, then the gap at Skin2 (Skin3 is never loaded)";
    EXPECT_EQ(log.Count("[Skins/Skin] : 2 Character load !"), 1);
    EXPECT_EQ(characters[1]->label, "Hero1");
}

TEST_F(GameFlow, ProgressDefaultsAndCharacterQueries) {
    DataManager* d = data();
    ResourcesManager* catalogue = ZOBehaviour::RESOURCESMANAGER.Get();
    // The defaults have to be read before the writes below, which change the same stored progress.
    EXPECT_EQ(d->GetLevel(), 1);
    EXPECT_EQ(d->GetCoins(), 0);
    EXPECT_EQ(d->GetCharacter(), "Hero0");
    EXPECT_EQ(d->PrevLevel(), 1);
    EXPECT_EQ(catalogue->GetCharacterFirstLock()->label, "Hero1");
    EXPECT_TRUE(d->IsUnlockCharacter("Hero0")) << "the first character unlocks itself on the first query";
    d->AddCharacterUnlock(0.8f);
    d->AddCharacterUnlock(0.4f);
    // The sum 0.8 + 0.4 stays 1.2, so the stored progress is not capped at 1.
    EXPECT_FLOAT_EQ(d->GetCharacterUnlock(), 1.2f);
    d->SetCharacter("Gone");
    EXPECT_EQ(catalogue->GetCharacter()->label, "Hero0") << "an unknown stored label gives the first character";
    d->UnlockCharacter("Hero1");
    // With both loaded characters unlocked, the two queries return null, which callers have to
    // expect.
    EXPECT_EQ(catalogue->GetCharacterFirstLock(), nullptr);
    EXPECT_EQ(catalogue->GetCharacterRandomLock(), nullptr);
}

} // namespace
