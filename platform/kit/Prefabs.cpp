#include "platform/kit/Prefabs.h"

#include "platform/engine/Layers.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/AimingRig.h"
#include "platform/kit/GunSway.h"
#include "platform/kit/InputMapping.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewBob.h"
#include "platform/kit/VisibleBody.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WorldRecenter.h"

namespace sh {

std::vector<WeaponSetup> DefaultWeapons() {
  return {
      {"Pistol", 25.0f, 0.35f, 80.0f},
      {"Rifle", 45.0f, 0.6f, 300.0f},
      {"Shotgun", 70.0f, 0.9f, 40.0f},
      {"AssaultRifle", 20.0f, 0.1f, 150.0f, true},
      {"SniperRifle", 110.0f, 1.2f, 500.0f},
  };
}

GameObject& BuildPlayer(const PlayerSetup& setup) {
  Engine::get().beginConstruction();

  GameObject& player = GameObject::Create("Player", setup.parent);
  player.setTag("Player");
  player.setLayer(layer::Player);
  player.transform().setPositionAndRotation(setup.position, euler(0, setup.yaw, 0));
  InputMapping& input = player.AddComponent<InputMapping>();
  PlayerCharacter& pc = player.AddComponent<PlayerCharacter>();
  PlayerMovement& move = player.AddComponent<PlayerMovement>();
  AudioSource& feet = player.AddComponent<AudioSource>();
  feet.playOnAwake = false;
  feet.clip = ProceduralSound::Make("footstep");
  CharacterController& capsule = player.AddComponent<CharacterController>();
  capsule.height = move.standingHeight;
  capsule.radius = 0.4f;
  player.AddComponent<AimingRig>();
  player.AddComponent<VerticalBob>();
  player.AddComponent<HorizontalBob>();
  if (setup.worldRecenter) player.AddComponent<WorldRecenter>();
  pc.sitsAtSceneRoot = setup.parent == nullptr;
  if (setup.parent) move.rigRoot = setup.parent;

  GameObject& lean = GameObject::Create("LeanPivot", &player.transform());
  lean.setLayer(layer::Player);
  lean.transform().setLocalPosition(Vec3(0, move.standingHeight * 0.4f, 0));
  move.leanObj = &lean;
  GameObject& leanCollider = GameObject::Create("LeanCollider", &lean.transform());
  leanCollider.setLayer(layer::Player);
  CapsuleCollider& leanCapsule = leanCollider.AddComponent<CapsuleCollider>();
  leanCapsule.isTrigger = true;  // NPCs see it; it blocks nothing
  leanCapsule.radius = 0.2f;
  leanCapsule.height = 0.6f;
  leanCapsule.navigationStatic = false;
  move.leanCol = &leanCollider;

  GameObject& rig = GameObject::Create("CameraRig");
  rig.transform().setPositionAndRotation(setup.position, euler(0, setup.yaw, 0));
  MouseLook& look = rig.AddComponent<MouseLook>();
  look.input = &input;
  look.yaw = setup.yaw;
  move.mouseLook = &look;

  GameObject& camera = GameObject::Create("MainCamera", &rig.transform());
  camera.setTag("MainCamera");
  Camera& cam = camera.AddComponent<Camera>();
  cam.nearClipPlane = 0.05f;
  cam.cullingMask = LayerMask::kAll & ~(1u << layer::Player);  // not the player's own capsule
  pc.cameraObj = &camera;

  GameObject& weaponRoot = GameObject::Create("WeaponRoot", &camera.transform());
  GunSway& sway = weaponRoot.AddComponent<GunSway>();
  sway.mouseLook = &look;
  sway.aimingRig = player.GetComponent<AimingRig>();
  weaponRoot.transform().setLocalPosition(sway.restPosition);
  PlayerWeapons& weapons = weaponRoot.AddComponent<PlayerWeapons>();
  weapons.player = &pc;
  pc.weaponObj = &weaponRoot;
  for (const WeaponSetup& w : setup.weapons) {
    GameObject& g = GameObject::Create(w.name, &weaponRoot.transform());
    Weapon& weapon = g.AddComponent<Weapon>();
    weapon.weaponName = w.name;
    weapon.damage = w.damage;
    weapon.fireRate = w.fireRate;
    weapon.range = w.range;
    weapon.automatic = w.automatic;
    weapon.silent = w.silent;
    AudioSource& sound = g.AddComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.clip = ProceduralSound::Make("shot");
    MeshRenderer& mesh = g.AddComponent<MeshRenderer>();
    mesh.size = Vec3(0.06f, 0.1f, 0.5f);
    mesh.material.color = Color{0.15f, 0.15f, 0.15f, 1};
  }

  GameObject& body = GameObject::Create("VisibleBody");
  VisibleBody& vb = body.AddComponent<VisibleBody>();
  vb.player = &player;
  GameObject& fpBody = GameObject::Create("FPBody", &body.transform());
  MeshRenderer& arms = fpBody.AddComponent<MeshRenderer>();
  arms.mesh = MeshKind::Capsule;
  arms.size = Vec3(0.5f, 1.0f, 0.5f);
  vb.fpBody = &fpBody;
  GameObject& fullBody = GameObject::Create("FullBody", &body.transform());
  MeshRenderer& fullMesh = fullBody.AddComponent<MeshRenderer>();
  fullMesh.mesh = MeshKind::Capsule;
  fullMesh.size = Vec3(0.6f, move.standingHeight, 0.6f);
  vb.shadowBody = &fullMesh;
  GameObject& heldWeapon = GameObject::Create("HeldWeapon", &fullBody.transform());
  heldWeapon.transform().setLocalPosition(Vec3(0.3f, 0.3f, 0.4f));
  MeshRenderer& heldMesh = heldWeapon.AddComponent<MeshRenderer>();
  heldMesh.size = Vec3(0.06f, 0.1f, 0.5f);
  vb.weaponMesh = &heldMesh;
  move.visibleBody = &body;

  Engine::get().endConstruction();
  return player;
}

}  // namespace sh
