#pragma once
// The animal behaviour package: a hunted animal with its objects tag, kind (AI tag), display
// name and hit points. Start and death handling each have an extension point for the game.
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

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

  void Start() override;
  // The package's damage path: death handling runs once when hit points reach 0.
  void ApplyDamage(float damage, Transform* attacker = nullptr);

 protected:
  void HandleDeath();
};

}  // namespace sh
