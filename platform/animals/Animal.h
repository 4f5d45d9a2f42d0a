#pragma once
// The animal behaviour package: a hunted animal with its objects tag, kind (AI tag), display
// name and hit points. Start and death handling each have an extension point for the game.
// Behaviour: prey wander about their home and flee when shot at or approached; predators charge
// and bite the player; water defenders charge whoever enters their water and go back to it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace sh {

class NavMeshAgent;

enum class AnimalTemper { Prey = 0, Predator = 1, WaterDefender = 2 };
enum class AnimalState { Idle = 0, Wander = 1, Flee = 2, Charge = 3, Attack = 4, ReturnHome = 5, Dead = 6 };
const char* StateName(AnimalState s);

class Animal : public Component {
 public:
  struct Hooks {
    // At the animal's start handling.
    std::function<void(Animal&)> start;
    // At the beginning of the death handling, before the package's own death steps.
    std::function<void(Animal&)> death;
  };
  static Hooks hooks;

  std::string objectsTag = "Flesh";  // the tag by which the package recognises its animals
  std::string aiTag = "Deer";        // the kind: "Lion", "Hippo", "Deer", "Zebra", ...
  std::string displayName = "Deer";
  float startHitPoints = 100.0f;
  float hitPoints = 100.0f;
  bool dead = false;
  bool sound = false;  // added by the game: this animal's death is still to be handled

  // Behaviour tuning (scene units, seconds).
  AnimalTemper temper = AnimalTemper::Prey;
  float walkSpeed = 1.5f;
  float runSpeed = 8.0f;
  float wanderRadius = 15.0f;     // around home
  float awarenessRange = 14.0f;   // prey flee from a player this close; predators charge
  float fleeDistance = 30.0f;     // how far a fleeing animal runs
  float fleeTime = 6.0f;          // how long it keeps fleeing after the last scare
  float territoryRadius = 12.0f;  // water defenders: the water they keep around home
  float attackRange = 2.5f;
  float biteDamage = 10.0f;
  float biteInterval = 1.5f;
  float angerTime = 12.0f;        // a hurt predator or defender keeps charging this long
  float removeDelay = 3.0f;       // seconds from death until the object is destroyed

  // Behaviour state.
  AnimalState state = AnimalState::Idle;
  std::string animation = "idle";  // the clip the animal plays: idle, walk, run, attack, death
  std::string behaviour = "idle";  // StateName(state), for tools
  Vec3 home{0};
  Vec3 destination{0};
  float stateUntil = 0.0f;
  float lastBiteTime = -10.0f;
  float angryUntil = -1.0f;
  int bites = 0;
  float lastHitTime = -1.0f;  // when the last hit it lived through landed; negative: none yet
  Vec3 lastHitFrom{0};        // where that hit came from

  void Start() override;
  void Update() override;

  // The package's damage path: death handling runs once when hit points reach 0. Damage that is
  // not a positive finite number changes nothing.
  void ApplyDamage(float damage, Transform* attacker = nullptr);
  // Kills the animal through the damage path (tools and the console).
  void Kill();
  // A shot was fired at `origin`: prey flee from it, predators charge the player.
  void OnShotHeard(const Vec3& origin);
  // Tells every live animal within `range` of `origin` about a shot.
  static void HearShot(const Vec3& origin, float range);

 protected:
  void HandleDeath();

 private:
  void think(float now);
  void setState(AnimalState s, std::string_view clip);
  void fleeFrom(const Vec3& from, float now);
  void charge(float now);
  void wander(float now);
  void steer(float speed, float dt);
  bool arrived(const Vec3& at) const;
  GameObject* livePlayer() const;
  // Its navigation agent, looked up again only after the scene's structure changed.
  NavMeshAgent* agent() const;
  KeptWhileUnchanged<NavMeshAgent*> agent_;
};

}  // namespace sh
