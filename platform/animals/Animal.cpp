/*
 * Runs animals as a state machine. Each frame Update calls think, which picks the state and
 * destination from the temper, the player's position and the timers; steer then moves the animal
 * at the speed that state calls for. Damage and heard shots change the same state and timers from
 * outside, and the next think carries on from there. Death is final: HandleDeath sets dead, and
 * the other entry points return early once it is set.
 */
#include "platform/animals/Animal.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/Time.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/ShotQuery.h"

namespace sh {

Animal::Hooks Animal::hooks;

const char* StateName(AnimalState s) {
  switch (s) {
    case AnimalState::Idle: return "idle";
    case AnimalState::Wander: return "wander";
    case AnimalState::Flee: return "flee";
    case AnimalState::Charge: return "charge";
    case AnimalState::Attack: return "attack";
    case AnimalState::ReturnHome: return "return";
    case AnimalState::Dead: return "dead";
  }
  return "?";
}

namespace {
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void Animal::Start() {
  if (!dead) hitPoints = startHitPoints;  // one killed before its first frame stays dead
  sound = true;
  home = destination = transform().position();
  // The random first pause keeps animals that start together from all setting off in the same
  // frame.
  stateUntil = Time::time() + Random::Range(0.5f, 3.0f);
  if (hooks.start) hooks.start(*this);
}

// A dead or inactive player counts as no player, so callers need only test for null.
GameObject* Animal::livePlayer() const {
  PlayerCharacter* p = PlayerCharacter::instance.get();
  return p && !p->dead && p->gameObject().activeInHierarchy() ? &p->gameObject() : nullptr;
}

void Animal::setState(AnimalState s, std::string_view clip) {
  state = s;
  behaviour = StateName(s);
  // think sets the same state again frame after frame during a charge; without this return the
  // clip would be faded in anew each time. Going from Charge to Flee also leaves "run" playing.
  if (animation == clip) return;
  animation = clip;
  if (Animation* anim = GetComponent<Animation>()) {
    if (s == AnimalState::Dead) anim->Play(animation);
    else anim->CrossFade(animation, 0.2f);
  }
}

// Works on the ground plane: the height difference is dropped so the direction has no climb in it.
void Animal::fleeFrom(const Vec3& from, float now) {
  Vec3 away = transform().position() - from;
  away.y = 0.0f;
  away = normalizedOrZero(away);
  // Standing exactly on the source gives no direction, so the animal runs the way it faces.
  if (away == Vec3(0)) away = transform().forward();
  // A little sideways spread so a herd does not run in one file.
  away = glm::normalize(away + Vec3(Random::Range(-0.3f, 0.3f), 0.0f, Random::Range(-0.3f, 0.3f)));
  destination = transform().position() + away * fleeDistance;
  stateUntil = now + fleeTime;
  setState(AnimalState::Flee, "run");
}

void Animal::charge(float now) {
  // An attacking animal stays in Attack here. think calls this before it checks the range, and a
  // switch to Charge would flip the clip between run and attack each frame.
  if (state != AnimalState::Attack) setState(AnimalState::Charge, "run");
  stateUntil = now + 1.0f;
}

void Animal::wander(float now) {
  Vec2 r = Random::insideUnitCircle() * wanderRadius;
  destination = home + Vec3(r.x, 0.0f, r.y);
  // The point keeps the animal's present height, not that of home.
  destination.y = transform().position().y;
  stateUntil = now + 20.0f;  // give up on a point it cannot reach
  setState(AnimalState::Wander, "walk");
}

NavMeshAgent* Animal::agent() const {
  return agent_.get([this] { return GetComponent<NavMeshAgent>(); });
}

// Height is ignored, so a destination above or below the ground under it can still be reached.
bool Animal::arrived(const Vec3& at) const { return flatDistance(at, destination) < 0.5f; }

void Animal::ApplyDamage(float damage, Transform* attacker) {
  if (dead || !std::isfinite(damage) || damage <= 0.0f) return;
  hitPoints -= damage;
  if (hitPoints <= 0.0f) {
    HandleDeath();
    return;
  }
  float now = Time::time();
  // With no attacker the hit is taken to come from just behind, which sends prey forward.
  Vec3 from = attacker ? attacker->position() : transform().position() - transform().forward();
  lastHitTime = now;
  lastHitFrom = from;
  if (temper == AnimalTemper::Prey) {
    fleeFrom(from, now);
  } else {
    angryUntil = now + angerTime;
    charge(now);
  }
}

void Animal::Kill() {
  // Adding 1 to a floor of 0 keeps the damage positive, so ApplyDamage accepts it: 100 hit points
  // take 101 and end at -1.
  if (!dead) ApplyDamage(std::max(hitPoints, 0.0f) + 1.0f);
}

void Animal::OnShotHeard(const Vec3& origin) {
  if (dead) return;
  float now = Time::time();
  // Water defenders ignore shots they only hear; being hit is what angers them.
  if (temper == AnimalTemper::Prey) fleeFrom(origin, now);
  else if (temper == AnimalTemper::Predator && livePlayer()) charge(now);
}

void Animal::HearShot(const Vec3& origin, float range) {
  // Written as a negation so that a NaN range is turned away too.
  if (!isFinite(origin) || !(range > 0.0f)) return;
  for (Animal* a : FindObjectsOfType<Animal>())
    if (!a->dead && distance(a->transform().position(), origin) <= range) a->OnShotHeard(origin);
}

void Animal::HandleDeath() {
  if (dead) return;
  // Set before the hook runs, so a hook that damages this animal again returns at once instead of
  // starting a second death.
  dead = true;
  if (hooks.death) hooks.death(*this);
  // The package's own steps: the death plays, the body stops taking shots, and goes.
  hitPoints = std::min(hitPoints, 0.0f);
  setState(AnimalState::Dead, "death");
  destination = transform().position();
  if (NavMeshAgent* walker = agent()) {
    walker->isStopped = true;
    walker->ResetPath();
  }
  StopTakingShots(gameObject());
  Destroy(&gameObject(), removeDelay);
  sound = false;
}

void Animal::think(float now) {
  GameObject* player = livePlayer();
  Vec3 pos = transform().position();
  Vec3 playerAt = player ? player->transform().position() : Vec3(0);
  // Infinity makes the range tests below fail by themselves when there is no player.
  float toPlayer = player ? flatDistance(pos, playerAt) : INFINITY;

  switch (temper) {
    case AnimalTemper::Prey:
      // An animal already fleeing keeps its destination until it arrives or its time is up;
      // otherwise it would pick a new random direction every frame.
      if (toPlayer < awarenessRange && state != AnimalState::Flee) fleeFrom(playerAt, now);
      break;
    case AnimalTemper::Predator:
      if (player && (toPlayer < awarenessRange || now < angryUntil)) charge(now);
      break;
    case AnimalTemper::WaterDefender: {
      // Measured from home and not from the animal, so chasing a player outwards does not carry
      // the territory along.
      bool intruder = player && flatDistance(home, playerAt) < territoryRadius;
      if (player && (intruder || now < angryUntil)) {
        charge(now);
      } else if (state == AnimalState::Charge || state == AnimalState::Attack) {
        destination = home;
        setState(AnimalState::ReturnHome, "walk");
      }
      break;
    }
  }

  if (state == AnimalState::Charge || state == AnimalState::Attack) {
    // A water defender without a player was already turned home above, so this ends a predator's
    // charge.
    if (!player) {
      setState(AnimalState::Idle, "idle");
      stateUntil = now + 2.0f;
      return;
    }
    destination = playerAt;
    if (toPlayer <= attackRange) {
      setState(AnimalState::Attack, "attack");
      // lastBiteTime starts at -10, so the first bite lands without a wait; the next ones follow
      // at least biteInterval apart.
      if (now - lastBiteTime >= biteInterval) {
        lastBiteTime = now;
        ++bites;
        if (AudioSource* voice = GetComponent<AudioSource>()) voice->PlayOneShot(voice->clip);
        // The component is there, because livePlayer found this object through its
        // PlayerCharacter.
        player->GetComponent<PlayerCharacter>()->ApplyDamage(biteDamage, &transform(), true);
      }
    } else {
      setState(AnimalState::Charge, "run");
      // Giving up takes a larger distance than starting: with a range of 14 a charge begins below
      // 14 and ends beyond 21, so a player at the edge does not make the animal waver.
      if (temper == AnimalTemper::Predator && now >= angryUntil && toPlayer > awarenessRange * 1.5f) wander(now);
    }
    return;
  }

  bool done = now >= stateUntil || arrived(pos);
  if (state == AnimalState::Flee && done) {
    setState(AnimalState::Idle, "idle");
    stateUntil = now + Random::Range(1.0f, 3.0f);
  } else if (state == AnimalState::ReturnHome && arrived(pos)) {
    setState(AnimalState::Idle, "idle");
    stateUntil = now + Random::Range(2.0f, 5.0f);
  } else if (state == AnimalState::Wander && done) {
    setState(AnimalState::Idle, "idle");
    stateUntil = now + Random::Range(2.0f, 6.0f);
  } else if (state == AnimalState::Idle && now >= stateUntil) {
    wander(now);
  }
}

// Heads for `destination` over the navigation mesh; an animal off the mesh goes straight.
void Animal::steer(float speed, float dt) {
  Vec3 heading;
  if (NavMeshAgent* walker = agent(); walker && walker->isActiveAndEnabled() && walker->destinationOnMesh(heading)) {
    walker->speed = speed;
    walker->isStopped = false;
    // A new path is requested only when the target has moved, not on every frame.
    if (!approxEqual(heading, destination)) walker->SetDestination(destination);
    return;
  }
  Vec3 pos = transform().position();
  Vec3 to = destination - pos;
  to.y = 0.0f;
  float dist = glm::length(to);
  if (dist < 1e-3f) return;
  Vec3 dir = to / dist;
  // The step is cut to the distance left, so the animal cannot overshoot: at speed 8 and a frame
  // of 0.1 s it moves 0.8, but only 0.5 when 0.5 remains.
  transform().setPosition(pos + dir * std::min(dist, speed * dt));
  transform().setRotation(lookRotation(dir));
}

void Animal::Update() {
  float dt = Time::deltaTime();
  if (dead || dt <= 0.0f) return;
  think(Time::time());
  switch (state) {
    case AnimalState::Flee:
    case AnimalState::Charge: steer(runSpeed, dt); return;
    case AnimalState::Wander:
    case AnimalState::ReturnHome: steer(walkSpeed, dt); return;
    default: break;
  }
  // Idle and Attack stand still, so an agent still following an earlier path has to be halted.
  if (NavMeshAgent* walker = agent()) walker->isStopped = true;
  Vec3 to = destination - transform().position();
  to.y = 0.0f;
  if (state == AnimalState::Attack && glm::length(to) > 1e-3f) transform().setRotation(lookRotation(glm::normalize(to)));
}

SH_REFLECT(Animal) {
  cls.field("objectsTag", &Animal::objectsTag);
  cls.field("aiTag", &Animal::aiTag);
  cls.field("displayName", &Animal::displayName);
  cls.field("startHitPoints", &Animal::startHitPoints);
  cls.field("hitPoints", &Animal::hitPoints);
  cls.field("dead", &Animal::dead);
  cls.field("sound", &Animal::sound);
  cls.field("walkSpeed", &Animal::walkSpeed);
  cls.field("runSpeed", &Animal::runSpeed);
  cls.field("wanderRadius", &Animal::wanderRadius);
  cls.field("awarenessRange", &Animal::awarenessRange);
  cls.field("fleeDistance", &Animal::fleeDistance);
  cls.field("territoryRadius", &Animal::territoryRadius);
  cls.field("attackRange", &Animal::attackRange);
  cls.field("biteDamage", &Animal::biteDamage);
  cls.field("biteInterval", &Animal::biteInterval);
  cls.field("removeDelay", &Animal::removeDelay);
  cls.field("animation", &Animal::animation);
  cls.field("home", &Animal::home);
  cls.field("destination", &Animal::destination);
  cls.field("bites", &Animal::bites);
  cls.field("lastHitTime", &Animal::lastHitTime);
  cls.method("Kill", &Animal::Kill);
  cls.field("behaviour", &Animal::behaviour);
}

}  // namespace sh
