#include "hud/EnemyHealthBars.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"

namespace sh {

void EnemyHealthBars::Update() {
  if (!Engine::get().presenting()) return;  // the bar and its aim ray are for the eye alone
  float dt = Time::deltaTime();
  if (PlayerCamera) {
    Ray ray = PlayerCamera->ViewportPointToRay(Vec3(0.5f, 0.5f, 0.0f));
    // The hunter's own body is not something he looks at: in third person the view's ray
    // leaves from behind him.
    unsigned mask = Physics::kDefaultRaycastLayers & ~(1u << layer::Player);
    if (Physics::Raycast(ray.origin, ray.direction, &hit, static_cast<float>(lookDistance), mask) && hit.collider) {
      GameObject& seen = hit.collider->gameObject();
      bool animal = seen.tag() == PelmoraAITag;
      if (animal && updateTimer > 0.5f) {
        Animal* behaviour = seen.GetComponent<Animal>();
        if (behaviour) {  // a tagged object without the animal behaviour has no bar to show
          currentlyLookingAtTarget = true;
          currentTarget = &seen;
          currentPelmoraSystem = behaviour;
          if (healthBarText) healthBarText->text = "==== " + behaviour->displayName + " ====";
          if (healthBarSlider) healthBarSlider->setMaxValue(behaviour->startHitPoints);
        }
        updateTimer = 0.0f;
      }
      if (animal) {
        lookAwayTimer = 0.0f;
        updateTimer += dt;
      } else {
        lookAwayTimer += dt;
        if (lookAwayTimer > static_cast<float>(lookAwaySeconds)) {
          currentTarget = nullptr;
          currentlyLookingAtTarget = false;
        }
      }
    }
  }
  if (deathTimerActive) {
    deathTimer += dt;
    if (deathTimer > 1.0f) {
      if (HealthBarCanvas) HealthBarCanvas->SetActive(false);
      currentTarget = nullptr;
      currentlyLookingAtTarget = false;
      deathTimerActive = false;
      deathTimer = 0.0f;
    }
  }
  if (currentlyLookingAtTarget) {
    if (deathTimerActive) return;
    // The animal's object is removed a few seconds after its death; its bar goes with it.
    if (!currentPelmoraSystem) {
      currentlyLookingAtTarget = false;
      currentTarget = nullptr;
      if (HealthBarCanvas) HealthBarCanvas->SetActive(false);
      return;
    }
    if (HealthBarCanvas) HealthBarCanvas->SetActive(true);
    float hp = currentPelmoraSystem->hitPoints;
    if (healthBarSlider) healthBarSlider->setValue(hp);
    if (hp <= 0.0f) deathTimerActive = true;
    return;
  }
  if (HealthBarCanvas) HealthBarCanvas->SetActive(false);
}

SH_REFLECT(EnemyHealthBars) {
  cls.field("lookAwaySeconds", &EnemyHealthBars::lookAwaySeconds);
  cls.field("lookDistance", &EnemyHealthBars::lookDistance);
  cls.field("PelmoraAITag", &EnemyHealthBars::PelmoraAITag);
  cls.field("updateTimer", &EnemyHealthBars::updateTimer);
}

}  // namespace sh
