#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flow/GameManager.h"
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
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Weapon.h"

namespace sh {
namespace {

constexpr float kMenuTimeout = 60.0f;     // real seconds a menu may take before the run gives up
constexpr float kTargetPatience = 12.0f;  // game seconds on one target before trying another
constexpr float kHippoDistance = 18.0f;   // the bot keeps this far from hippos
constexpr float kLionThreatDistance = 20.0f;  // a lion this near is shot before anything else
constexpr float kEngageDistance = 40.0f;  // close enough to shoot, far enough not to scare prey much

// An object by name (first in scene order, active or not) or by a path from a root.
GameObject* findObject(const std::string& path) {
  size_t slash = path.find('/');
  for (GameObject* g : Engine::get().objectsNamed(path.substr(0, slash), true, false)) {
    if (slash == std::string::npos) return g;
    if (g->transform().parent()) continue;
    Transform* t = g->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  return nullptr;
}

bool shown(const std::string& path) {
  GameObject* g = findObject(path);
  return g && g->activeInHierarchy();
}

Vec3 aimPoint(const Animal& a) {
  if (auto* c = a.GetComponent<Collider>()) return c->worldCenter();
  return a.transform().position() + Vec3(0, 0.6f, 0);
}

bool huntable(const Animal& a) {
  return !a.dead && a.aiTag != "Hippo" && a.CompareTag("Flesh") && a.gameObject().activeInHierarchy();
}

float weaponRange() {
  for (Weapon* w : FindObjectsOfType<Weapon>())
    if (w->isActiveAndEnabled()) return w->range;
  return 80.0f;
}

}  // namespace

Autoplay::Autoplay(int levels, std::ostream& out) : levels_(std::max(1, levels)), out_(out) {}

void Autoplay::releaseControls() {
  for (const char* b : {"fire", "aim", "sprint", "jump", "use", "pause"}) Input::SetButton(b, false);
  for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse Scroll Wheel"}) Input::SetAxis(a, 0.0f);
}

bool Autoplay::click(const std::string& path) {
  // One press at a time, as a player would: the game answers before the next one.
  if (Time::unscaledTime() - lastClick_ < 0.3f) return false;
  GameObject* g = findObject(path);
  Button* b = g ? g->GetComponent<Button>() : nullptr;
  if (!b || !b->clickable()) return false;
  lastClick_ = Time::unscaledTime();
  return b->Click();
}

void Autoplay::finish(int status) {
  releaseControls();
  finished_ = true;
  status_ = std::max(status_, status);
}

void Autoplay::report(bool won, const std::string& why) {
  char line[160];
  int level = Prefs::GetInt("Level");
  int kills = static_cast<int>(kills_.size());
  std::snprintf(line, sizeof line, "level %d: %s in %.1f s, %d kill%s%s%s", level, won ? "won" : "lost", levelTime_, kills,
                kills == 1 ? "" : "s", why.empty() ? "" : " - ", why.c_str());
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
    skipped_.clear();
    target_ = nullptr;
  }
  if (reported_) {
    if (!finished_) click("Canvas/LevelCompleteDialogue/NextLevelButton");
    return;
  }
  levelTime_ += Time::deltaTime();
  for (Animal* a : FindObjectsOfType<Animal>(true))
    if (a->dead && a->aiTag != "Hippo") kills_.insert(a->instanceId());

  int level = Prefs::GetInt("Level");
  bool npcPanel = shown("levels" + std::to_string(level) + "/NpcCounter/LevelComplete");
  if (shown("Canvas/LevelCompleteDialogue") || shown("Canvas/LastLevelComplete") || npcPanel) return report(true, "");
  if (shown("Canvas/gameOverDialogue")) {
    PlayerCharacter* p = PlayerCharacter::instance.get();
    return report(false, p && p->dead ? "the hunter died" : "time ran out");
  }
  if (shown("Canvas/Startingpanel")) {
    click("Canvas/Startingpanel/StartButton");
    return;
  }
  if (shown("Canvas/PauseDialogue")) {
    click("Canvas/PauseDialogue/ResumeButton");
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
  Vec3 me = player->transform().position();
  Vec3 eye = camera->transform().position();

  // Keep the target until it dies or takes too long; take a much nearer one on the way.
  std::vector<Animal*> animals = FindObjectsOfType<Animal>();
  Animal* nearest = nullptr;
  for (Animal* a : animals)
    if (huntable(*a) && !skipped_.count(a->instanceId()) &&
        (!nearest || distance(a->transform().position(), me) < distance(nearest->transform().position(), me)))
      nearest = a;
  Animal* target = target_.get();
  if (target && !huntable(*target)) target = nullptr;
  if (target && Time::time() - targetSince_ > kTargetPatience) {
    skipped_.insert(target->instanceId());
    target = nullptr;
  }
  if (nearest && (!target || distance(nearest->transform().position(), me) < 0.6f * distance(target->transform().position(), me)))
    target = nearest;
  // A lion closing in comes first, whatever the bot was after.
  for (Animal* a : animals)
    if (huntable(*a) && a->aiTag == "Lion" && distance(a->transform().position(), me) < kLionThreatDistance &&
        (!target || target->aiTag != "Lion" ||
         distance(a->transform().position(), me) < distance(target->transform().position(), me)))
      target = a;
  if (target != target_.get()) {
    target_ = target;
    targetSince_ = Time::time();
  }
  if (!target) {
    skipped_.clear();  // everything left was given up on once: try them again
    return;
  }

  // Turn the view toward the target's body through the look axes.
  Vec3 to = aimPoint(*target) - eye;
  Vec3 forward = camera->transform().forward();
  float wantYaw = std::atan2(to.x, to.z) * kRad2Deg;
  float wantPitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kRad2Deg;
  float yaw = std::atan2(forward.x, forward.z) * kRad2Deg;
  float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * kRad2Deg;
  float dYaw = deltaAngle(yaw, wantYaw), dPitch = wantPitch - pitch;
  MouseLook* look = FindObjectOfType<MouseLook>();
  float sensitivity = look && look->sensitivity > 0 ? look->sensitivity : 4.0f;
  Input::SetAxis("Mouse X", std::clamp(dYaw * 0.5f, -20.0f, 20.0f) / sensitivity);
  Input::SetAxis("Mouse Y", std::clamp(dPitch * 0.5f, -20.0f, 20.0f) / sensitivity);

  // Walk up to shooting distance, facing the target; step away from hippos.
  float range = weaponRange();
  float engage = std::min(kEngageDistance, range * 0.8f);
  float dist = distance(target->transform().position(), me);
  float moveForward = dist > engage && std::fabs(dYaw) < 45.0f ? 1.0f : 0.0f, moveSide = 0.0f;
  Quat heading = angleAxis(yaw, vec::up);
  for (Animal* a : animals) {
    if (a->dead || a->aiTag != "Hippo" || !a->gameObject().activeInHierarchy()) continue;
    Vec3 away = me - a->transform().position();
    away.y = 0;
    float d = length(away);
    if (d > kHippoDistance || d < 1e-3f) continue;
    Vec3 local = glm::inverse(heading) * (away / d);
    moveForward += local.z * 1.5f;
    moveSide += local.x * 1.5f;
  }
  Input::SetAxis("Vertical", std::clamp(moveForward, -1.0f, 1.0f));
  Input::SetAxis("Horizontal", std::clamp(moveSide, -1.0f, 1.0f));
  Input::SetButton("sprint", dist > engage + 25.0f && moveForward > 0.5f);

  // Shoot once the view is on the target: a fresh press every other frame.
  bool onTarget = std::fabs(dYaw) < 1.5f && std::fabs(dPitch) < 1.5f && dist < range * 0.95f;
  fireDown_ = onTarget && !fireDown_;
  Input::SetButton("fire", fireDown_);
}

}  // namespace sh
