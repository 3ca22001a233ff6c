/*
 * Joins the component types of the physics engine, the framework and the game into one start-up
 * registration. The game's classes are passed as template arguments, so a new component needs both
 * its header above and a place in one of the lists below. The registry scan is installed last,
 * once all of these types are registered.
 */
#include "game/GameTypes.h"

#include "engine/physics/PhysicsTypes.h"
#include "framework/FrameworkTypes.h"
#include "game/bonus/BonusActivation.h"
#include "game/bonus/BonusBehaviour.h"
#include "game/bonus/BonusManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/AMenu.h"
#include "game/flow/Character.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/GameRegistry.h"
#include "game/flow/Map.h"
#include "game/flow/Movable.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/AnimationEventPlayer.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Clone.h"
#include "game/hero/ContactPlayer.h"
#include "game/hero/Handle.h"
#include "game/hero/Impulse.h"
#include "game/hero/PanController.h"
#include "game/hero/Player.h"
#include "game/hero/Roller.h"
#include "game/hero/Shortcut.h"
#include "game/hero/SwipeController.h"
#include "game/menus/ChestDoor.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuChestsButton.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuSkinsButton.h"
#include "game/menus/MenuWin.h"
#include "game/menus/TrailRewind.h"
#include "game/world/ActivateFractureOnCollision.h"
#include "game/world/Bullet.h"
#include "game/world/Canon.h"
#include "game/world/Civil.h"
#include "game/world/Coins.h"
#include "game/world/ContactEnemy.h"
#include "game/world/Enemy.h"
#include "game/world/EnemyDemon.h"
#include "game/world/Explosion.h"
#include "game/world/Fire.h"
#include "game/world/Key.h"

namespace Korvel {

void RegisterGameTypes() {
    // The engine's and the framework's types have registration functions of their own; the lists
    // after them hold just the game's classes.
    Engine::RegisterPhysicsTypes();
    Tessel::RegisterFrameworkTypes();
    Engine::RegisterTypes<Game, DataManager, ResourcesManager, Character, Map, Movable, AMenu, MenuHome, MenuGame,
                          MenuWin, MenuLose, MenuSkins, MenuChest, Player, Cam, AnimationEventPlayer>();
    Engine::RegisterTypes<MenuSkinsButton, MenuChestsButton, ChestDoor>();
    Engine::RegisterTypes<CameraShake, Clone, ContactPlayer>();
    Engine::RegisterTypes<PanController, SwipeController, TrailRewind>();
    // Handle is the game's own class from game/hero/Handle.h here, not the Engine::Handle template
    // that components use to refer to objects.
    Engine::RegisterTypes<Impulse, Roller, Handle, Shortcut>();
    Engine::RegisterTypes<Enemy>();
    Engine::RegisterTypes<Coins, Key, Civil>();
    Engine::RegisterTypes<EnemyDemon, ContactEnemy>();
    Engine::RegisterTypes<Canon, Bullet, ActivateFractureOnCollision, Explosion, Fire>();
    // What these four expose by name is set in the ENGINE_REGISTER blocks of their own source
    // files, such as the fields bNo and bPlay of Bonuses.
    Engine::RegisterTypes<BonusManager, BonusBehaviour, BonusActivation, Bonuses>();
    InstallGameRegistryScan();
}

} // namespace Korvel
