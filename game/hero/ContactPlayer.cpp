/*
 * Decides what a touched object means for the run, by its tag and the hero's active bonuses. Solid
 * hits and trigger zones follow the same ranking and end in a knocked-away obstacle, an absorbed
 * hit, a sacrificed copy or a death. The poses and pushes are left to Player, Clone and KnockAway,
 * while this class keeps the count of absorbable hits and schedules the Win or Lose state through
 * delayed callbacks.
 */
#include "game/hero/ContactPlayer.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "framework/core/SoundManager.h"
#include "framework/core/ZOManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/hero/Cam.h"
#include "game/hero/CameraShake.h"
#include "game/hero/Clone.h"
#include "game/hero/KnockAway.h"
#include "game/hero/Player.h"

namespace Korvel {

ENGINE_REGISTER(ContactPlayer) {
    t.Field("confetti", &ContactPlayer::confetti).ReadOnly("_life", &ContactPlayer::Life);
}

namespace {

constexpr const char* TAG_DIE_INSTANT = "DieInstant";
constexpr const char* TAG_OBSTACLE = "Obstacle";
constexpr const char* TAG_WATER = "Water";
constexpr const char* TAG_FINISH = "Finish";
constexpr float SOUND_DELTA = 0.03f;

} // namespace

void ContactPlayer::OnCollisionBegin(const Engine::Collision& collision) {
    Engine::SceneObject* hit = collision.object;
    Player* hero = player();
    if (!hit || !hero)
        return;
    if (hit->CompareTag(TAG_DIE_INSTANT))
        playerDie(&collision);
    if (!hit->CompareTag(TAG_OBSTACLE))
        return;
    // The order is the ranking of the bonuses: invincibility costs nothing, protection costs a
    // life, and a copy is spent last. With _life 1 and Protection, the first hit is absorbed and
    // the second kills, unless copies are standing.
    if (hero->GetIsInvincible())
        HitObjectInvincible(*hit);
    else if ((hero->GetIsProtected() || hero->GetIsChargeAuto()) && _life >= 1)
        HitButProtected(&collision);
    else if (!hero->GetIsAllies() || hero->nbClone <= 0)
        playerDie(&collision);
    else
        cloneDie(hero->Owner()->Position() - hit->Position());
}

void ContactPlayer::OnZoneEnter(Engine::Collider& other) {
    Engine::SceneObject& zone = *other.Owner();
    Player* hero = player();
    if (!hero)
        return;
    if (zone.CompareTag(TAG_DIE_INSTANT))
        playerDie(nullptr);
    if (zone.CompareTag(TAG_OBSTACLE)) {
        // Same ranking as for a solid hit, but there is no collision to pass on, so a copy gets a
        // fixed push: (2, 0, 0), normalised to (1, 0, 0) in cloneDie.
        if (hero->GetIsInvincible())
            HitObjectInvincible(zone);
        else if ((hero->GetIsProtected() || hero->GetIsChargeAuto()) && _life >= 1)
            HitButProtected(nullptr);
        else if (hero->GetIsAllies() && hero->nbClone >= 1)
            cloneDie({2, 0, 0});
        else
            playerDie(nullptr);
    }
    if (zone.CompareTag(TAG_WATER) && Owner()->GetComponentInChildren<Engine::AnimationController>(true))
        hero->RagdollInWater(true);
    if (zone.CompareTag(TAG_FINISH))
        Finish(other);
}

void ContactPlayer::OnZoneExit(Engine::Collider& other) {
    if (other.Owner()->CompareTag(TAG_WATER))
        if (Player* hero = player())
            hero->RagdollInWater(false);
}

void ContactPlayer::Finish(Engine::Collider& zone) {
    Player* hero = player();
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    if (DataManager* store = dataManager(); store && map) {
        // Kept from the disk until the Win advances the level: coins kept without the level would let the course
        // be won again for them after a crash.
        store->HoldUntilNextLevel();
        store->SetCoins(map->nbCoins);
    }
    if (confetti && confetti->Root()) {
        Engine::SceneObject* fx =
            GetScene().Instantiate(*confetti->Root(), nullptr, Owner()->Position(), Engine::Quat::Identity());
        // Hung under the zone first, so that the local position and rotation set next are relative
        // to the finish and not to the hero.
        fx->SetParent(zone.Owner(), true);
        fx->SetLocalPosition(Engine::Vec3::Zero());
        fx->SetLocalRotation(Engine::Quat::Euler(180, 0, 0));
    }
    // The finish counts once; a second entry would pay out and schedule Win again.
    zone.SetEnabled(false);
    PlaySound("Win");
    // The game is looked up again when the delay is over, because it may be gone by then.
    InvokeCallback(WIN_DELAY, [this] {
        if (Game* now = game())
            now->SetState(Game::States::Win);
    });
    if (hero)
        hero->AnimationWin();
}

void ContactPlayer::playerDie(const Engine::Collision* collision) {
    Player* hero = player();
    if (!hero)
        return;
    // Set together with the touchSomething of AnimationLose, this makes Player::OnPhysicsStep stop
    // the body's horizontal motion.
    hero->lose = true;
    hero->AnimationLose(collision);
    PlayDeathSound();
    // A death after the finish still shows the fall, but the Win already scheduled stands.
    if (!hero->win) {
        InvokeCallback(LOSE_DELAY, [this] {
            if (Game* now = game())
                now->SetState(Game::States::Lose);
        });
    }
}

void ContactPlayer::HitObjectInvincible(Engine::SceneObject& object) {
    KnockAway::Hit(object, *Owner());
}

void ContactPlayer::HitButProtected(const Engine::Collision* collision) {
    --_life;
    if (Player* hero = player())
        hero->AnimationGetHit(collision);
}

void ContactPlayer::cloneDie(Engine::Vec3 distanceEject) {
    Player* hero = player();
    if (!hero)
        return;
    PlayDeathSound();
    const Engine::Vec3 d = distanceEject.Normalized();
    Cam::ShakeImpact();
    // Clone::DoRagdoll lowers both numbers by one, so the index stays at the front of the list: 6
    // - 6 = 0, then 5 - 5 = 0. The front entry is the copy made closest behind the hero.
    const int k = static_cast<int>(hero->clone.size()) - hero->nbClone;
    ENGINE_ASSERT(k >= 0 && k < static_cast<int>(hero->clone.size()), "no standing copy to sacrifice");
    if (k < 0 || k >= static_cast<int>(hero->clone.size()))
        return;
    Engine::SceneObject* copy = hero->clone[static_cast<size_t>(k)].Get();
    Clone* follower = copy ? copy->GetComponent<Clone>() : nullptr;
    if (!follower)
        return;
    // Hero and copy trade places, so the copy falls at the obstacle and the hero goes on from
    // behind it. The hero's position is saved first because the next line overwrites it.
    const Engine::Vec3 heroAt = hero->Owner()->Position();
    hero->Owner()->SetPosition(copy->Position());
    copy->SetPosition(heroAt);
    follower->DoRagdoll(true, d);
}

void ContactPlayer::PlayDeathSound() {
    const Player* hero = player();
    PlaySound(hero && (hero->swim || hero->deltaplane) ? "LoseNoHit" : "LoseHit");
}

void ContactPlayer::PlaySound(const char* name) {
    Tessel::ZOManager* hub = zoManager();
    if (Tessel::SoundManager* sound = hub ? hub->soundManager() : nullptr)
        sound->PlayEffect(name, 1, "", SOUND_DELTA);
}

} // namespace Korvel
