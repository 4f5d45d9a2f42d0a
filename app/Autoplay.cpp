#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "flow/GameManager.h"
#include "hud/DialgueManager.h"
#include "npc/AI.h"
#include "platform/adsdk/AdMediation.h"
#include "platform/animals/Animal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"
#include "platform/engine/render/Renderer.h"
#include "player/pickup.h"
#include "player/weapon_collector.h"

namespace sh {
namespace {

constexpr float kMenuTimeout = 60.0f;     // real seconds a menu may take before the run gives up
constexpr float kTargetPatience = 12.0f;  // game seconds on one target before trying another
constexpr float kHippoDistance = 18.0f;   // the bot keeps this far from hippos
constexpr float kLionThreatDistance = 20.0f;  // a lion this near is shot before anything else
constexpr float kLionBiteDistance = 6.0f;     // a lion this near is shot even if given up on before
constexpr float kEngageDistance = 40.0f;  // close enough to shoot, far enough not to scare prey much
constexpr float kPickupReach = 12.0f;     // a pickup this near is collected on the way
constexpr float kPickupPatience = 8.0f;   // game seconds to reach one before leaving it
constexpr float kDeepWaterBerth = 5.0f;   // the bot keeps this far from deep water
constexpr float kNpcThreatDistance = 50.0f;   // a hostile NPC after the hunter this near is fought
constexpr float kNpcCloseDistance = 25.0f;    // any hostile NPC this near is fought
constexpr float kNpcEngageDistance = 18.0f;   // walk this near an NPC being fought
constexpr float kRangerPatience = 25.0f;      // game seconds into a level the bot tries to call a ranger

// An object by name (first in scene order, active or not) or by a path from a root.
GameObject* lookUp(const std::string& root, std::string_view rest, bool isPath) {
  for (GameObject* g : Engine::get().objectsNamed(root, true, false)) {
    if (!isPath) return g;
    if (g->transform().parent()) continue;
    Transform* t = g->transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
  }
  return nullptr;
}

struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The same, remembered while the scene's structure (objects, names, activity, parents) stays as
// it was: the bot asks for the same few dialogs and panels every frame. A path asked for before
// keeps its entry and is looked up again in place once the structure changed.
GameObject* findObject(std::string_view path) {
  struct Found {
    std::string root;  // the name before the first slash
    bool isPath = false;
    unsigned long version = 0;
    Ref<GameObject> object;
    bool none = false;
  };
  static std::unordered_map<std::string, Found, PathHash, std::equal_to<>> found;
  unsigned long now = Engine::get().structureVersion();
  auto it = found.find(path);
  if (it == found.end()) {
    size_t slash = path.find('/');
    Found f;
    f.root = std::string(path.substr(0, slash));
    f.isPath = slash != std::string_view::npos;
    f.version = now + 1;  // not yet looked up
    it = found.emplace(std::string(path), std::move(f)).first;
  }
  Found& f = it->second;
  if (f.version == now && (f.none || f.object)) return f.object.get();
  GameObject* g = lookUp(f.root, f.isPath ? path.substr(f.root.size() + 1) : std::string_view(), f.isPath);
  f.version = now;
  f.object = g;
  f.none = g == nullptr;
  return g;
}

bool shown(std::string_view path) {
  GameObject* g = findObject(path);
  return g && g->activeInHierarchy();
}

Vec3 aimPoint(const Animal& a) {
  if (auto* c = a.GetComponent<Collider>()) return c->worldCenter();
  return a.transform().position() + Vec3(0, 0.6f, 0);
}

const std::string kFlesh = "Flesh";

bool huntable(const Animal& a) {
  return !a.dead && a.aiTag != "Hippo" && a.CompareTag(kFlesh) && a.gameObject().activeInHierarchy();
}

bool npcAlive(const AI& ai) {
  const CharacterDamage* d = ai.GetComponent<CharacterDamage>();
  return ai.isActiveAndEnabled() && !ai.gameObject().destroyRequested() && !(d && d->dead);
}

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// The deep water's face (or nullptr), by centre and half extents on the ground.
bool deepWater(const MeshRenderer* face, Vec3& centre, Vec3& half) {
  if (!face) return false;
  centre = face->transform().position();
  half = face->size * 0.5f;
  return true;
}

// How far p lies outside the deep water's footprint (0 inside), and which way is out.
float outsideDeepWater(const Vec3& p, const Vec3& centre, const Vec3& half, Vec3& away) {
  Vec3 d = p - centre;
  Vec3 out(std::max(std::fabs(d.x) - half.x, 0.0f) * (d.x < 0 ? -1.0f : 1.0f), 0,
           std::max(std::fabs(d.z) - half.z, 0.0f) * (d.z < 0 ? -1.0f : 1.0f));
  float l = length(out);
  away = l > 1e-3f ? out / l : normalizedOrZero(Vec3(d.x, 0, d.z));
  return l;
}

bool nearHippo(const Vec3& p, const std::vector<Autoplay::SeenAnimal>& animals) {
  for (const Autoplay::SeenAnimal& a : animals)
    if (a.hippo && flatDistance(a.at, p) < kHippoDistance) return true;
  return false;
}

// The controls the bot feeds, resolved once.
const InputControl kFire("fire"), kAim("aim"), kSprint("sprint"), kJump("jump"), kUse("use"), kPause("pause"),
    kReload("reload"), kSwitchWeapon("switch-weapon"), kHorizontal("Horizontal"), kVertical("Vertical"),
    kMouseX("Mouse X"), kMouseY("Mouse Y"), kScroll("Mouse Scroll Wheel");

Weapon* currentWeapon() {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  PlayerWeapons* weapons = player ? player->weapons() : nullptr;
  return weapons ? weapons->CurrentWeapon() : nullptr;
}

float rangeOf(const Weapon* w) { return w ? w->range : 80.0f; }

}  // namespace

Autoplay::Autoplay(int levels, std::ostream& out) : levels_(std::max(1, levels)), out_(out) {}

void Autoplay::releaseControls() {
  for (const InputControl* b : {&kFire, &kAim, &kSprint, &kJump, &kUse, &kPause, &kReload, &kSwitchWeapon})
    Input::SetButton(*b, false);
  for (const InputControl* a : {&kHorizontal, &kVertical, &kMouseX, &kMouseY, &kScroll}) Input::SetAxis(*a, 0.0f);
}

bool Autoplay::click(std::string_view path) {
  // One press at a time, as a player would: the game answers before the next one.
  if (Time::unscaledTime() - lastClick_ < 0.3f) return false;
  GameObject* g = findObject(path);
  Button* b = g ? g->GetComponent<Button>() : nullptr;
  if (!b || !b->clickable()) return false;
  lastClick_ = Time::unscaledTime();
  return b->Click();
}

// What the level's screen shows, looked at again only after the scene's structure changed (every
// dialog shown or hidden is a change) or for another level.
const Autoplay::Screen& Autoplay::screenOf(int level) {
  unsigned long now = Engine::get().structureVersion();
  if (now == screenVersion_ && level == screen_.level) return screen_;
  screenVersion_ = now;
  if (level != screen_.level) {
    std::string root = "levels" + std::to_string(level);
    screen_.levelComplete = root + "/NpcCounter/LevelComplete";
    screen_.deepWaterPath = root + "/DeepWater";
  }
  screen_.level = level;
  screen_.won = shown("Canvas/LevelCompleteDialogue") || shown("Canvas/LastLevelComplete") ||
                shown(screen_.levelComplete);
  screen_.gameOver = shown("Canvas/gameOverDialogue");
  screen_.starting = shown("Canvas/Startingpanel");
  screen_.paused = shown("Canvas/PauseDialogue");
  GameObject* face = findObject(screen_.deepWaterPath);
  screen_.deepWater = face && face->activeInHierarchy() ? face->GetComponent<MeshRenderer>() : nullptr;
  return screen_;
}

void Autoplay::finish(int status) {
  releaseControls();
  finished_ = true;
  status_ = std::max(status_, status);
}

void Autoplay::report(bool won, const std::string& why) {
  char line[200];
  int level = Prefs::GetInt("Level");
  int kills = static_cast<int>(kills_.size());
  std::string npcs;
  if (!npcDeaths_.empty()) npcs += ", " + std::to_string(npcDeaths_.size()) + (npcDeaths_.size() == 1 ? " NPC down" : " NPCs down");
  if (rangerCalled_) npcs += ", a ranger along";
  std::snprintf(line, sizeof line, "level %d: %s in %.1f s, %d kill%s%s%s%s", level, won ? "won" : "lost", levelTime_, kills,
                kills == 1 ? "" : "s", npcs.c_str(), why.empty() ? "" : " - ", why.c_str());
  out_ << line << std::endl;
  reported_ = true;
  ++played_;
  if (!won) finish(1);
  else if (played_ >= levels_) finish(0);
}

bool Autoplay::step() {
  if (finished_) return false;
  std::string scene = SceneManager::GetActiveScene().name;
  if (scene != scene_) {
    scene_ = scene;
    sceneSince_ = Time::unscaledTime();
  }
  releaseControls();
  AdMediation& ads = AdMediation::Instance();
  if (ads.interstitialOnScreen()) {
    ads.CloseInterstitial();  // the ad's close button
    return true;
  }
  if (scene == "GamePlay") {
    level();
  } else if (Time::unscaledTime() - sceneSince_ > kMenuTimeout) {
    out_ << "autoplay: stuck in the scene \"" << scene << "\"" << std::endl;
    finish(1);
  } else {
    menu();
  }
  return !finished_;
}

void Autoplay::menu() {
  // The level to play next: the first one on the first run, then the one after the last played.
  std::string levelButton = "levels" + std::to_string(played_);
  if (shown(levelButton)) click(levelButton);
  else if (shown("PlayBtn")) click("PlayBtn");
}

void Autoplay::level() {
  GameManager* manager = GameManager::Instance.get();
  if (!manager) return;
  if (manager_.get() != manager) {  // a level (re)loaded
    manager_ = manager;
    reported_ = false;
    levelTime_ = 0.0f;
    kills_.clear();
    npcDeaths_.clear();
    skipped_.clear();
    target_ = nullptr;
    skippedPickups_.clear();
    pickupTarget_ = nullptr;
    npcSkipped_.clear();
    npcTarget_ = nullptr;
    rangerCalled_ = false;
  }
  if (reported_) {
    if (!finished_) click("Canvas/LevelCompleteDialogue/NextLevelButton");
    return;
  }
  levelTime_ += Time::deltaTime();
  for (Animal* a : allAnimals_.get([] { return FindObjectsOfType<Animal>(true); }))
    if (a->dead && a->aiTag != "Hippo") kills_.insert(a->instanceId());
  for (CharacterDamage* d : allDamages_.get([] { return FindObjectsOfType<CharacterDamage>(true); }))
    if (d->dead) npcDeaths_.insert(d->instanceId());

  int level = Prefs::GetInt("Level");
  const Screen& screen = screenOf(level);
  if (screen.won) return report(true, "");
  if (screen.gameOver) {
    PlayerCharacter* p = PlayerCharacter::instance.get();
    return report(false, p && p->dead ? "the hunter died" : "time ran out");
  }
  if (screen.starting) {
    click("Canvas/Startingpanel/StartButton");
    return;
  }
  if (screen.paused) {
    click("Canvas/PauseDialogue/ResumeButton");
    return;
  }
  // The dialogue box: each sentence read to its end, then the next.
  if (DialgueManager* box = dialogue_.get([] { return FindObjectOfType<DialgueManager>(); }); box && box->open()) {
    releaseControls();
    if (!box->typing()) click("Canvas/DialogueBox/ContinueButton");
    return;
  }
  float limit = (level >= 0 && level < 10 ? GameManager::kTimerValues[level] : 180.0f) + 30.0f;
  if (levelTime_ > limit) return report(false, "no result within the countdown");
  hunt();
}

void Autoplay::hunt() {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  Camera* camera = Camera::main();
  if (!player || player->dead || !camera || Time::timeScale() <= 0.0f) return;
  deepWater_ = screenOf(Prefs::GetInt("Level")).deepWater;
  weapon_ = currentWeapon();
  Vec3 me = player->transform().position();
  // The animals and NPCs of this frame, looked up once (and only after the scene changed) and
  // read once for every decision below.
  animals_.clear();
  for (Animal* a : liveAnimals_.get([] { return FindObjectsOfType<Animal>(); })) {
    bool hippo = a->aiTag == "Hippo";
    bool canHunt = huntable(*a);
    Vec3 at = a->transform().position();
    animals_.push_back({a, at, distance(at, me), canHunt, !a->dead && hippo && a->gameObject().activeInHierarchy(),
                        canHunt && a->aiTag == "Lion"});
  }
  npcs_.clear();
  for (AI* ai : liveNpcs_.get([] { return FindObjectsOfType<AI>(); }))
    npcs_.push_back({ai, ai->transform().position(), npcAlive(*ai)});
  if (tendWeapon(quietAround(me)) || fightNpc(*player) || callRanger(*player)) return;

  // Keep the target until it dies or takes too long; take a much nearer one on the way.
  const SeenAnimal* nearest = nullptr;
  for (const SeenAnimal& a : animals_)
    if (a.huntable && (!nearest || a.distance < nearest->distance) && !skipped_.count(a.animal->instanceId()))
      nearest = &a;
  Animal* target = target_.get();
  if (target && !huntable(*target)) target = nullptr;
  if (target && Time::time() - targetSince_ > kTargetPatience) {
    skipped_.insert(target->instanceId());
    target = nullptr;
  }
  if (nearest && (!target || nearest->distance < 0.6f * distance(target->transform().position(), me)))
    target = nearest->animal;
  // A lion closing in comes first, whatever the bot was after, unless the bot gave up on it
  // while it keeps its distance (one that stays below a ledge, out of the shot's way, would hold
  // the bot there); a lion at the bot's throat always does.
  for (const SeenAnimal& a : animals_)
    if (a.lion && a.distance < kLionThreatDistance &&
        (!skipped_.count(a.animal->instanceId()) || a.distance < kLionBiteDistance) &&
        (!target || target->aiTag != "Lion" || a.distance < distance(target->transform().position(), me)))
      target = a.animal;
  if (target != target_.get()) {
    target_ = target;
    targetSince_ = Time::time();
  }
  // A pickup lying near is collected on the way, unless a lion is closing in.
  bool lionClosing = target && target->aiTag == "Lion" && distance(target->transform().position(), me) < kLionThreatDistance;
  if (GameObject* item = lionClosing ? nullptr : nearbyPickup(me)) {
    Vec3 at = item->transform().position();
    approach(at, at, 0.0f, 1.5f, false);
    return;
  }
  if (!target) {
    skipped_.clear();  // everything left was given up on once: try them again
    return;
  }

  approach(aimPoint(*target), target->transform().position(), std::min(kEngageDistance, rangeOf(weapon_) * 0.8f), 1.5f, true);
}

// Nothing to shoot at near the hunter: no animal within the weapon's reach or about to come
// into it, no hostile NPC.
bool Autoplay::quietAround(const Vec3& me) const {
  float reach = std::max(kEngageDistance + 20.0f, rangeOf(weapon_));
  for (const SeenAnimal& a : animals_)
    if (a.huntable && a.distance < reach) return false;
  for (const SeenNpc& n : npcs_)
    if (n.alive && n.ai->factionNum != 1 && distance(n.at, me) < kNpcThreatDistance) return false;
  return true;
}

// The magazine refilled when it is empty, or at a quiet moment when it is not full; a weapon
// with no rounds left at all is put away for the next one that has some. True in a step the bot
// presses a control for it (it does nothing else then).
bool Autoplay::tendWeapon(bool quiet) {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  PlayerWeapons* weapons = player ? player->weapons() : nullptr;
  Weapon* w = weapons ? weapons->CurrentWeapon() : nullptr;
  if (!w || w->reloading) return false;
  auto anotherHasRounds = [&] {
    for (Weapon* other : weapons->activeWeapons())
      if (other != w && !other->outOfRounds()) return true;
    return false;
  };
  const InputControl* control = nullptr;
  if (w->outOfRounds() && anotherHasRounds()) control = &kSwitchWeapon;
  else if (w->reserve > 0 && (w->magazine <= 0 || (quiet && w->magazine < w->magazineSize))) control = &kReload;
  // One press, then let go, so that the next press counts.
  controlDown_ = control && !controlDown_;
  if (control) Input::SetButton(*control, controlDown_);
  return controlDown_;
}

bool Autoplay::fightNpc(PlayerCharacter& player) {
  const Vec3 me = player.transform().position();
  AI* threat = nullptr;
  float best = 0.0f;
  for (const SeenNpc& n : npcs_) {
    AI* ai = n.ai;
    if (!n.alive || ai->factionNum == 1 || npcSkipped_.count(ai->instanceId())) continue;
    float d = distance(n.at, me);
    bool onMe = ai->huntPlayer || (ai->target && ai->target.get() == &player.transform()) || ai->playerAttacked;
    if (!(d < kNpcCloseDistance || (onMe && d < kNpcThreatDistance))) continue;
    if (!threat || d < best) threat = ai, best = d;
  }
  // A lion at the hunter's heels is the nearer danger.
  for (const SeenAnimal& a : animals_)
    if (threat && a.lion && a.distance < std::min(best, kLionThreatDistance)) return false;
  if (threat != npcTarget_.get()) {
    npcTarget_ = threat;
    npcSince_ = Time::time();
  }
  if (!threat) return false;
  if (Time::time() - npcSince_ > kTargetPatience) {  // out of sight or reach: back to the hunt for now
    npcSkipped_.insert(threat->instanceId());
    npcTarget_ = nullptr;
    return false;
  }
  Vec3 chest = threat->transform().position() + vec::up * 1.2f;
  float tolerance = std::clamp(std::atan2(0.25f, best) * kRad2Deg, 0.3f, 1.5f);
  approach(chest, threat->transform().position(), kNpcEngageDistance, tolerance, true);
  return true;
}

bool Autoplay::callRanger(PlayerCharacter& player) {
  if (rangerCalled_ || levelTime_ > kRangerPatience) return false;
  AI* ranger = nullptr;
  for (const SeenNpc& n : npcs_)
    if (n.alive && n.ai->factionNum == 1 && n.ai->followOnUse) ranger = n.ai;
  if (!ranger) return false;
  if (ranger->followPlayer) {  // it answered: on with the hunt, with the ranger along
    rangerCalled_ = true;
    return false;
  }
  Vec3 chest = ranger->transform().position() + vec::up * 1.2f;
  float off = approach(chest, ranger->transform().position(), player.useRange * 0.6f, 1.5f, false);
  GameObject* aimed = player.AimedObject(player.useRange);
  bool looking = off < 4.0f && aimed && AI::Commandable(*aimed) == ranger;
  // One press, then let go so the next one counts: the use control acts once per press.
  useDown_ = looking && !useDown_;
  Input::SetButton(kUse, useDown_);
  return true;
}

GameObject* Autoplay::nearbyPickup(const Vec3& me) {
  GameObject* current = pickupTarget_.get();
  if (current && (current->destroyRequested() || !current->activeInHierarchy())) current = nullptr;
  if (current && Time::time() - pickupSince_ > kPickupPatience) {
    skippedPickups_.insert(current->instanceId());  // out of reach: left where it lies
    current = nullptr;
  }
  if (!current) {
    const auto& items = pickups_.get([] {
      std::vector<GameObject*> found;
      for (pickup* p : FindObjectsOfType<pickup>()) found.push_back(&p->gameObject());
      for (weapon_collector* w : FindObjectsOfType<weapon_collector>()) found.push_back(&w->gameObject());
      return found;
    });
    Vec3 deepCentre, deepHalf, away;
    bool deep = deepWater(deepWater_, deepCentre, deepHalf);
    for (GameObject* g : items) {
      Vec3 p = g->transform().position();
      if (g->destroyRequested() || skippedPickups_.count(g->instanceId()) || flatDistance(p, me) > kPickupReach ||
          nearHippo(p, animals_) || (deep && outsideDeepWater(p, deepCentre, deepHalf, away) < kDeepWaterBerth))
        continue;
      if (!current || flatDistance(p, me) < flatDistance(current->transform().position(), me)) current = g;
    }
    if (current) pickupSince_ = Time::time();
  }
  pickupTarget_ = current;
  return current;
}

float Autoplay::approach(const Vec3& aim, const Vec3& at, float engage, float tolerance, bool fire) {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  Camera* camera = Camera::main();
  Vec3 me = player->transform().position();
  Vec3 eye = camera->transform().position();

  // Turn the view toward the aim point through the look axes.
  Vec3 to = aim - eye;
  Vec3 forward = camera->transform().forward();
  float wantYaw = std::atan2(to.x, to.z) * kRad2Deg;
  float wantPitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kRad2Deg;
  float yaw = std::atan2(forward.x, forward.z) * kRad2Deg;
  float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kRad2Deg;
  float dYaw = deltaAngle(yaw, wantYaw), dPitch = wantPitch - pitch;
  MouseLook* look = mouseLook_.get([] { return FindObjectOfType<MouseLook>(); });
  float sensitivity = look && look->effectiveSensitivity() > 0 ? look->effectiveSensitivity() : 4.0f;
  Input::SetAxis(kMouseX, std::clamp(dYaw * 0.5f, -20.0f, 20.0f) / sensitivity);
  Input::SetAxis(kMouseY, std::clamp(dPitch * 0.5f, -20.0f, 20.0f) / sensitivity);

  // Walk up to `engage`, facing the point; step away from hippos and from deep water.
  float range = rangeOf(weapon_);
  float dist = distance(at, me);
  float moveForward = dist > engage && std::fabs(dYaw) < 45.0f ? 1.0f : 0.0f, moveSide = 0.0f;
  Quat heading = angleAxis(yaw, vec::up);
  for (const SeenAnimal& a : animals_) {
    if (!a.hippo) continue;
    Vec3 away = me - a.at;
    away.y = 0;
    float d = length(away);
    if (d > kHippoDistance || d < 1e-3f) continue;
    Vec3 local = glm::inverse(heading) * (away / d);
    moveForward += local.z * 1.5f;
    moveSide += local.x * 1.5f;
  }
  Vec3 deepCentre, deepHalf, away;
  if (deepWater(deepWater_, deepCentre, deepHalf)) {
    float d = outsideDeepWater(me, deepCentre, deepHalf, away);
    if (d < kDeepWaterBerth) {
      Vec3 local = glm::inverse(heading) * away;
      float weight = 0.5f + 2.0f * (1.0f - d / kDeepWaterBerth);
      moveForward += local.z * weight;
      moveSide += local.x * weight;
    }
  }
  Input::SetAxis(kVertical, std::clamp(moveForward, -1.0f, 1.0f));
  Input::SetAxis(kHorizontal, std::clamp(moveSide, -1.0f, 1.0f));
  Input::SetButton(kSprint, dist > engage + 25.0f && moveForward > 0.5f);

  // Shoot once the view is on the target: a fresh press every other frame.
  bool onTarget = std::fabs(dYaw) < tolerance && std::fabs(dPitch) < tolerance && dist < range * 0.95f;
  fireDown_ = fire && onTarget && !fireDown_;
  Input::SetButton(kFire, fireDown_);
  return std::max(std::fabs(dYaw), std::fabs(dPitch));
}

}  // namespace sh
