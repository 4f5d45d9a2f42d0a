#include "app/KitCheck.h"

#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/Prefabs.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "platform/touch/TouchControls.h"

namespace sh {

// Stands in for the game's camera controller: keeps the camera rig on the player.
class KitViewFollow : public Component {
 public:
  void LateUpdate() override {
    if (PlayerCharacter* p = PlayerCharacter::instance.get()) transform().setPosition(p->transform().position());
  }
};

SH_REFLECT(KitViewFollow) {}

void RegisterKitCheckScene() {
  SceneManager::Register("KitCheck", [] {
    GameObject& player = BuildPlayer({});
    if (GameObject* rig = GameObject::Find("CameraRig")) rig->AddComponent<KitViewFollow>();

    GameObject& animals = GameObject::Create("Animals");
    BuildAnimal(AnimalKind::Deer, Vec3(40, 1, 0), 0, &animals.transform());
    BuildAnimal(AnimalKind::Zebra, Vec3(0, 1, 60), 0, &animals.transform());
    BuildAnimal(AnimalKind::Lion, Vec3(-80, 1, 0), 0, &animals.transform());
    BuildAnimal(AnimalKind::Hippo, Vec3(0, 1, -80), 0, &animals.transform());

    Engine::get().beginConstruction();
    GameObject& hud = GameObject::Create("HUD");
    ScreenMarkerManager& markers = hud.AddComponent<ScreenMarkerManager>();
    for (Transform* a : animals.transform().children())
      markers.AddMarker(&a->gameObject(), "paw", a->gameObject().name());
    GameObject& touch = GameObject::Create("TouchControls", &hud.transform());
    GameObject& panel = GameObject::Create("TouchPanel", &touch.transform());
    touch.AddComponent<TouchControls>().panel = &panel;
    Engine::get().endConstruction();
    (void)player;
  });
}

}  // namespace sh
