/*
 * Gathers the cost of frames and the physics contacts as the game runs, and turns them, with the
 * live state of the game, into lines, bars and graphs when the overlay is described. FrameTook
 * does the sampling and, once a physics world exists, registers this object as its contact
 * observer; the destructor takes that registration back. Describing reads the histories and looks
 * the game up afresh through the shared handles, testing for null, so it also works while there is
 * no game or hero. Contacts are kept as names and times rather than pointers, so they can be
 * listed after their objects are gone.
 */
#include "app/GameOverlay.h"

#include "app/StateDump.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "framework/core/ZOManager.h"
#include "game/bonus/BonusBehaviour.h"
#include "game/bonus/BonusManager.h"
#include "game/bonus/Bonuses.h"
#include "game/flow/AMenu.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/flow/ResourcesManager.h"
#include "game/hero/Cam.h"
#include "game/hero/Player.h"
#include "game/menus/MenuChest.h"
#include "game/menus/MenuGame.h"
#include "game/menus/MenuHome.h"
#include "game/menus/MenuLose.h"
#include "game/menus/MenuSkins.h"
#include "game/menus/MenuWin.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Korvel {
namespace {

// The separate declaration carries the format attribute, which lets the compiler check the
// arguments against the format string: parameter 1 is the format, and the variadic arguments start
// at 2.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // Longer text is cut to 255 characters plus the terminator, since vsnprintf never writes past
    // the size it is given.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// An empty handle shows as "-", so a registry line appears whether or not its entry is set.
template <class T> std::string RegistryPath(const Engine::Handle<T>& entry) {
    const T* target = entry.Get();
    return target ? Engine::PathOf(target->Owner()) : "-";
}

/// The rig a bone belongs to, from its name ("mixamorig:Head"); empty for an object that is no bone.
std::string_view RigOf(const std::string& name) {
    // The result is a view into the name passed in, so it is valid only as long as that string is.
    // "mixamorig:Head" gives "mixamorig".
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string_view() : std::string_view(name).substr(0, colon);
}

/// The object's name with its parent's, enough to tell a course's parts apart on one line. The course itself is
/// left out, since every part of the run is under it, and so is a bone's parent bone, whose name adds nothing.
std::string ShortPath(const Engine::SceneObject* object) {
    if (!object)
        return "?";
    // The course is found through the game's map on each call. With no game or map it stays null,
    // and then only a root object or a bone under its own rig goes without its parent's name.
    const Game* game = ZOBehaviour::GAME.Get();
    const Map* map = game ? game->map() : nullptr;
    const Engine::SceneObject* course = map ? map->Owner() : nullptr;
    const Engine::SceneObject* parent = object->Parent();
    const std::string_view rig = RigOf(object->Name());
    // The test for an empty rig matters: two ordinary objects both have an empty rig and would
    // otherwise compare equal, losing the parent's name. "mixamorig:Head" under "mixamorig:Neck"
    // gives "mixamorig:Head", while "mixamorig:Hips" under "Body" gives "Body/mixamorig:Hips".
    if (!parent || parent == course || (!rig.empty() && RigOf(parent->Name()) == rig))
        return object->Name();
    return parent->Name() + "/" + object->Name();
}

const char* ContactName(Engine::ContactObserver::Kind kind) {
    using Kind = Engine::ContactObserver::Kind;
    // There is no default case, so a compiler can warn when a new kind is added without a name;
    // the return after the switch covers values outside the enumeration.
    switch (kind) {
    case Kind::CollisionBegin:
        return "hit";
    case Kind::ZoneEnter:
        return "enter";
    case Kind::ZoneExit:
        return "exit";
    }
    return "hit";
}

// Appends a sample and drops the oldest ones beyond HISTORY, so a history holds at most 120
// values, oldest first.
void Push(std::deque<float>& history, float value) {
    history.push_back(value);
    while (history.size() > GameOverlay::HISTORY)
        history.pop_front();
}

float Mean(const std::deque<float>& values) {
    // An empty history has no mean; returning 0 avoids dividing zero by zero.
    if (values.empty())
        return 0;
    float sum = 0;
    for (float v : values)
        sum += v;
    return sum / static_cast<float>(values.size());
}

} // namespace

GameOverlay::GameOverlay(Engine::Scene& scene) : _scene(scene) {}

GameOverlay::~GameOverlay() {
    // The world holds a plain pointer to this object, so it must be cleared before the overlay
    // goes away.
    if (_world)
        _world->SetContactObserver(nullptr);
}

void GameOverlay::FrameTook(double seconds) {
    // The physics world comes with the first body; looking for it must not make one.
    if (!_world)
        if ((_world = _scene.FindSystem<Engine::PhysicsWorld>()))
            _world->SetContactObserver(this);
    double physics = 0;
    _stepsLastFrame = 0;
    if (_world) {
        const Engine::PhysicsWorld::Stats stats = _world->GetStats();
        // The world's statistics are running totals, so a frame's share is the difference from the
        // totals kept last time: 242 steps now against 240 before means 2 steps. The differences
        // must be taken before the kept totals are overwritten below.
        physics = stats.stepSeconds - _stepSeconds;
        _stepsLastFrame = static_cast<int>(stats.steps - _steps);
        _stepSeconds = stats.stepSeconds;
        _steps = stats.steps;
    }
    Push(_frameMs, static_cast<float>(seconds * 1000));
    // Pushed even without a world, as 0, so that both histories stay the same length and their
    // graphs line up.
    Push(_physicsMs, static_cast<float>(physics * 1000));
    // Without a renderer the previous figures stay in place.
    if (const Engine::SceneRenderer* renderer = _scene.FindSystem<Engine::SceneRenderer>())
        _drawn = renderer->Stats();
    // Pruning here as well as on arrival lets old contacts go when no new ones come in.
    ForgetOldContacts();
}

void GameOverlay::OnContact(Kind kind, const Engine::Collider& a, const Engine::Collider& b) {
    // Appending at the back keeps the list in time order, which lets both the pruning and the
    // listing stop at the first entry that is too old.
    _contacts.push_back({_scene.GetTime().PreciseRealSeconds(), kind, ShortPath(a.Owner()), ShortPath(b.Owner())});
    ForgetOldContacts();
}

void GameOverlay::ForgetOldContacts() {
    // A storm of contacts (a ragdoll's bones) keeps a bounded list; the oldest go first.
    constexpr size_t MAX_KEPT = 512;
    // Only the front needs testing, as the oldest contact is there. At 12.40 s the limit is 11.40
    // s, so a contact from 11.35 s goes and one from 11.45 s stays; with 515 fresh contacts the
    // first three go anyway.
    const double since = _scene.GetTime().PreciseRealSeconds() - CONTACT_SECONDS;
    while (!_contacts.empty() && (_contacts.front().time < since || _contacts.size() > MAX_KEPT))
        _contacts.pop_front();
}

// The calls set the order in which the sections reach the writer.
void GameOverlay::Describe(Engine::OverlayWriter& out) {
    DescribeRun(out);
    DescribeCost(out);
    DescribeHero(out);
    DescribeBonuses(out);
    DescribeWaits(out);
    DescribeContacts(out);
}

void GameOverlay::DescribeRun(Engine::OverlayWriter& out) {
    const Engine::Time& time = _scene.GetTime();
    const Game* game = ZOBehaviour::GAME.Get();
    out.Section("Run");
    out.Value("frame", std::to_string(time.FrameCount()));
    out.Value("time", Printf("%.2f s of game time (x%.2f), %.2f s real", time.PreciseSeconds(),
                             static_cast<double>(time.TimeScale()), time.PreciseRealSeconds()));
    out.Value("state", game ? ToString(game->state()) : "None");
    std::string shown;
    if (game) {
        // A handle may be empty, so the loop tests each pointer before asking whether its object
        // is active in the hierarchy. More than one screen can be listed at a time.
        const AMenu* menus[] = {game->menuHome.Get(), game->menuGame.Get(),  game->menuLose.Get(),
                                game->menuWin.Get(),  game->menuSkins.Get(), game->menuChest.Get()};
        for (const AMenu* menu : menus)
            if (menu && menu->Owner()->ActiveInHierarchy())
                shown += (shown.empty() ? "" : ", ") + menu->Owner()->Name();
        // The bonus offer is a panel of the home screen, shown or not as the home screen decides.
        if (const Bonuses* offer = game->menuHome ? game->menuHome->bonuses.Get() : nullptr)
            if (offer->Owner()->ActiveInHierarchy())
                shown += (shown.empty() ? "" : ", ") + offer->Owner()->Name();
    }
    out.Value("screens", shown.empty() ? "none" : shown);

    out.Section("Registry");
    out.Value("GAME", RegistryPath(ZOBehaviour::GAME));
    out.Value("DATAMANAGER", RegistryPath(ZOBehaviour::DATAMANAGER));
    out.Value("RESOURCESMANAGER", RegistryPath(ZOBehaviour::RESOURCESMANAGER));
    out.Value("ZOMANAGER", RegistryPath(ZOBehaviour::ZOMANAGER));
    out.Value("PLAYER", RegistryPath(ZOBehaviour::PLAYER));
    out.Value("CAM", RegistryPath(ZOBehaviour::CAM));
}

void GameOverlay::DescribeCost(Engine::OverlayWriter& out) {
    out.Section("Cost");
    // Graphs run from 0 to their highest value, and at least to a frame of 60 a second (a millisecond for the
    // physics), so that a quiet run draws low.
    const auto graph = [&](const char* label, const std::deque<float>& values, float least, const std::string& text) {
        // The graph needs contiguous values, which a deque does not give. The copy goes into a
        // member so that its storage is reused from one graph and frame to the next.
        _plot.assign(values.begin(), values.end());
        // max_element on an empty range returns its end, which must not be dereferenced, hence the
        // test. A history peaking at 12 ms is drawn against 16.7, one with a 40 ms spike against
        // 40.
        const float top = std::max(least, _plot.empty() ? 0.0f : *std::max_element(_plot.begin(), _plot.end()));
        out.Plot(label, _plot, top, text);
    };
    const float frame = _frameMs.empty() ? 0.0f : _frameMs.back();
    graph("frame", _frameMs, 16.7f,
          Printf("%.2f ms (mean %.2f)", static_cast<double>(frame), static_cast<double>(Mean(_frameMs))));
    const float physics = _physicsMs.empty() ? 0.0f : _physicsMs.back();
    graph("physics", _physicsMs, 1.0f,
          Printf("%.2f ms in %d step%s (mean %.2f)", static_cast<double>(physics), _stepsLastFrame,
                 _stepsLastFrame == 1 ? "" : "s", static_cast<double>(Mean(_physicsMs))));
    out.Value("drawn", Printf("%d draw calls, %d triangles", _drawn.drawCalls, _drawn.triangles));
    if (_world) {
        // Read anew rather than kept from FrameTook, so these are the counts at the moment of
        // describing.
        const Engine::PhysicsWorld::Stats stats = _world->GetStats();
        out.Value("bodies",
                  Printf("%d bodies, %d colliders, %d touching", stats.bodies, stats.colliders, stats.touchingPairs));
    }
}

void GameOverlay::DescribeHero(Engine::OverlayWriter& out) {
    const Game* game = ZOBehaviour::GAME.Get();
    const Player* hero = ZOBehaviour::PLAYER.Get();
    // Each link of the chain from game to menu to gauge may be missing; any gap leaves the gauge
    // null, and its line then reads "none".
    const MenuGame* menu = game ? game->menuGame.Get() : nullptr;
    const Engine::Slider* gauge = menu ? menu->Gauge.Get() : nullptr;

    out.Section("Time gauge");
    if (gauge)
        out.Bar("gauge", gauge->Value(), Printf("%.3f", static_cast<double>(gauge->Value())));
    else
        out.Value("gauge", "none");
    if (hero) {
        out.Bar("slideValue", hero->slideValue, Printf("%.3f", static_cast<double>(hero->slideValue)));
        out.Value("time", hero->isPaused ? "held" : "flowing");
    }

    out.Section("Hero");
    if (!hero) {
        out.Value("hero", "none");
    } else {
        const bool playing = game && game->state() == Game::States::Playing;
        // The first condition that holds wins, so the order matters. The outcome comes before the
        // game's state, so a hero that has won or lost is still described that way once the game
        // has left Playing. A hero that both touches something and is paused reads "not driving
        // itself".
        const char* doing = hero->win              ? "won"
                            : hero->lose           ? "lost"
                            : !playing             ? "waiting for the run"
                            : hero->touchSomething ? "not driving itself"
                            : hero->isPaused       ? "crawling, time held"
                                                   : "running";
        out.Value("doing", doing);
        const Engine::RigidBody* body = hero->rb.Get();
        // Shows the hero's own speed figure beside the length of the body's velocity, so a
        // difference between the two is visible; without a body the second is 0.
        out.Value("speed", Printf("%.2f (moving at %.2f units/s)", static_cast<double>(hero->Speed()),
                                  body ? static_cast<double>(body->Velocity().Length()) : 0.0));
        // The bar takes the throttle as a fraction of SPEEDMAX, while the text gives the value
        // itself and that maximum.
        out.Bar(
            "throttle", hero->MoveForward() / Player::SPEEDMAX,
            Printf("%.3f of %.1f", static_cast<double>(hero->MoveForward()), static_cast<double>(Player::SPEEDMAX)));
        out.Bar("charge", hero->Charge(),
                Printf("%.3f (x%.2f)", static_cast<double>(hero->Charge()), static_cast<double>(hero->Acceleration())));
        out.Value("clones", std::to_string(hero->nbClone));
    }
}

void GameOverlay::DescribeBonuses(Engine::OverlayWriter& out) {
    const Game* game = ZOBehaviour::GAME.Get();
    const Player* hero = ZOBehaviour::PLAYER.Get();
    const BonusManager* manager = game ? game->bonusManager.Get() : nullptr;
    // Joins names with commas, or gives "none" for an empty list, so a line never ends up blank.
    const auto list = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text.empty() ? std::string("none") : text;
    };
    // Keeps the names whose flag is on and joins them in the order given: Roller and Crowd on, the
    // rest off, gives "Roller, Crowd".
    const auto set = [&](std::initializer_list<std::pair<const char*, bool>> flags) {
        std::vector<std::string> names;
        for (const auto& [name, on] : flags)
            if (on)
                names.emplace_back(name);
        return list(names);
    };

    out.Section("Bonuses");
    out.Value("chosen", manager ? list(manager->Chosen()) : "none");
    // What the launch copied from the chosen set, and what the hero still has of it (a burst shield, a lost helmet).
    if (const BonusBehaviour* applied = game ? game->Owner()->GetComponent<BonusBehaviour>() : nullptr)
        out.Value("at launch", set({{"Roller", applied->HasRoller()},
                                    {"Protection", applied->HasProtection()},
                                    {"Crowd", applied->HasCrowd()},
                                    {"StopTime", applied->HasStopTime()},
                                    {"Invincible", applied->HasInvincible()},
                                    {"ChargeAuto", applied->HasChargeAuto()},
                                    {"RamboMode", applied->HasRamboMode()}}));
    if (hero)
        out.Value("on the hero", set({{"Roller", hero->GetIsRoller()},
                                      {"Protection", hero->GetIsProtected()},
                                      {"Crowd", hero->GetIsAllies()},
                                      {"StopTime", hero->GetIsStopTime()},
                                      {"Invincible", hero->GetIsInvincible()},
                                      {"ChargeAuto", hero->GetIsChargeAuto()},
                                      {"RamboMode", hero->GetIsRamboMode()}}));

    const MenuHome* home = game ? game->menuHome.Get() : nullptr;
    const Bonuses* panel = home ? home->bonuses.Get() : nullptr;
    // The offer and purchase lines both read the panel, so without one neither is written.
    if (!panel)
        return;
    if (panel->Owner()->ActiveInHierarchy()) {
        const std::vector<std::string> chosen = manager ? manager->Chosen() : std::vector<std::string>();
        std::string offered;
        for (const std::string& name : panel->Offered()) {
            offered += (offered.empty() ? "" : ", ") + name;
            // Marks an offered bonus that is already among the chosen ones, matching by name.
            if (std::find(chosen.begin(), chosen.end(), name) != chosen.end())
                offered += " (bought)";
        }
        out.Value("offer", offered);
    } else {
        out.Value("offer", "not shown");
    }
    // A purchase serves two levels: the first entry into Home after it keeps it, the second clears it.
    out.Value("bought", !panel->BonusActive()                      ? "nothing"
                        : panel->CurrentTimeBonusActive() % 2 == 0 ? "1st of its 2 levels"
                                                                   : "2nd of its 2 levels");
}

void GameOverlay::DescribeWaits(Engine::OverlayWriter& out) {
    const std::vector<Engine::Scene::PendingWait> waits = _scene.PendingWaits();
    out.Section("Waits");
    out.Value("pending", std::to_string(waits.size()));
    // Index 0 is game time and index 1 real time; the subtraction below picks the one that matches
    // the wait's clock.
    const double now[] = {_scene.GetTime().PreciseSeconds(), _scene.GetTime().PreciseRealSeconds()};
    for (size_t i = 0; i < waits.size() && i < WAIT_LINES; ++i) {
        using Clock = Engine::Scene::PendingWait::Clock;
        const Engine::Scene::PendingWait& w = waits[i];
        std::string what = ShortPath(w.owner->Owner());
        if (!w.method.empty())
            what += "." + std::string(w.method);
        // A due time can only be compared with its own clock: due at 12.50 s of game time with the
        // game at 10.00 s gives "in 2.50 s". Waits on the other clocks show the clock's name
        // without a time.
        if (w.clock == Clock::Game || w.clock == Clock::Real)
            what += Printf("  in %.2f s (%s)", w.due - now[w.clock == Clock::Game ? 0 : 1], ClockName(w.clock));
        else
            what += Printf("  (%s)", ClockName(w.clock));
        out.Value(w.owner->Type().ShortName(), what);
    }
    // The comparison also guards the subtraction, which is unsigned and would wrap around with
    // fewer waits than lines. Eight waits leave "and 2 more".
    if (waits.size() > WAIT_LINES)
        out.Value("", Printf("and %zu more", waits.size() - WAIT_LINES));
}

void GameOverlay::DescribeContacts(Engine::OverlayWriter& out) {
    out.Section("Contacts, last second");
    const double now = _scene.GetTime().PreciseRealSeconds();
    // One line a pair and kind, newest first: a body resting on the ground, or a ragdoll's bones, would fill the
    // list with the same contact.
    struct Group {
        // Points into the contact list, which holds still because nothing in this method adds or
        // removes contacts.
        const Contact* newest;
        int count;
    };
    std::vector<Group> groups;
    size_t live = 0;
    // Walks from the newest contact back and stops at the first one too old. The age is tested
    // again here because time may have passed since the list was last pruned. The first contact
    // met of a group is therefore its newest, and the groups come out newest first.
    for (auto c = _contacts.rbegin(); c != _contacts.rend() && c->time >= now - CONTACT_SECONDS; ++c) {
        ++live;
        // The order of the two objects does not matter, so A with B and B with A count together,
        // while a hit and an exit of the same pair stay apart. The match is on short names, so
        // different objects that share one fall into the same group.
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.newest->kind == c->kind &&
                   ((g.newest->a == c->a && g.newest->b == c->b) || (g.newest->a == c->b && g.newest->b == c->a));
        });
        if (same != groups.end())
            ++same->count;
        else
            groups.push_back({&*c, 1});
    }
    // When nothing was merged the plain number is enough; otherwise nine contacts in three groups
    // read "9 in 3 pairs".
    out.Value("count", groups.size() == live
                           ? std::to_string(live)
                           : Printf("%zu in %zu pair%s", live, groups.size(), groups.size() == 1 ? "" : "s"));
    for (size_t i = 0; i < groups.size() && i < CONTACT_LINES; ++i) {
        const Contact& c = *groups[i].newest;
        std::string line = std::string(ContactName(c.kind)) + "  " + c.a + " + " + c.b;
        // The repeat count is added only to merged groups, so a single contact has no suffix.
        if (groups[i].count > 1)
            line += Printf("  \u00d7%d", groups[i].count);
        // The label is the age of the group's newest contact: one from 11.80 s seen at 12.05 s
        // reads "-0.25 s".
        out.Value(Printf("-%.2f s", now - c.time), line);
    }
    if (groups.size() > CONTACT_LINES)
        out.Value("", Printf("and %zu more", groups.size() - CONTACT_LINES));
}

} // namespace Korvel
