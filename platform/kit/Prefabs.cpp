/*
 * Builds the player rig out of plain objects and components and wires the references between them.
 * BuildPlayer works from the outside in: the player and its components, the lean pivot, the
 * separate camera rig, then the weapon root under the camera with one child per accepted weapon
 * entry. The visible body and the scope come last, since they take references to parts made
 * earlier. Later steps read values that earlier ones set, above all the movement's standingHeight,
 * so the order of construction matters.
 */
#include "platform/kit/Prefabs.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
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
#include "platform/kit/NpcFigure.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/ViewBob.h"
#include "platform/kit/ViewWeapon.h"
#include "platform/kit/VisibleBody.h"
#include "platform/kit/Weapon.h"
#include "platform/kit/WeaponModel.h"
#include "platform/kit/WeaponScope.h"
#include "platform/kit/WorldRecenter.h"

namespace sh {

// Magazines small enough that a reload comes in the middle of a fight, reserves that last a
// level's hunt with its lions and misses.
std::vector<WeaponSetup> DefaultWeapons() {
  // The order here becomes the child order under the weapon root, and so the index PlayerWeapons
  // selects by. Fields not named keep the defaults of WeaponSetup, which is why only the sniper
  // rifle has a scope.
  return {
      {.name = "Pistol", .damage = 25.0f, .fireRate = 0.35f, .range = 80.0f,
       .magazineSize = 12, .reserve = 120, .reloadTime = 1.4f},
      {.name = "Rifle", .damage = 45.0f, .fireRate = 0.6f, .range = 300.0f,
       .magazineSize = 5, .reserve = 45, .reloadTime = 2.2f},
      {.name = "Shotgun", .damage = 70.0f, .fireRate = 0.9f, .range = 40.0f,
       .magazineSize = 6, .reserve = 36, .reloadTime = 2.6f},
      {.name = "AssaultRifle", .damage = 20.0f, .fireRate = 0.1f, .range = 150.0f, .automatic = true,
       .magazineSize = 30, .reserve = 180, .reloadTime = 2.4f},
      {.name = "SniperRifle", .damage = 110.0f, .fireRate = 1.2f, .range = 500.0f,
       .magazineSize = 5, .reserve = 30, .reloadTime = 3.0f, .scopeZoom = 4.0f},
  };
}

// Reports the first problem found, in the order of the checks. The text is worded to follow "its "
// in BuildPlayer's log line. Damage, fire rate and range are not looked at.
std::string WeaponSetupProblem(const WeaponSetup& w) {
  // %g prints 0.5 as "0.5", where std::to_string would give "0.500000".
  auto number = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return std::string(text);
  };
  if (w.magazineSize <= 0) return "magazine size " + std::to_string(w.magazineSize) + " (it must hold at least 1 round)";
  if (w.reserve < 0) return "reserve " + std::to_string(w.reserve) + " (it must not be negative)";
  // The finite test has to be there besides the comparison: NaN < 0 is false, so NaN would
  // otherwise pass as a valid time.
  if (!std::isfinite(w.reloadTime) || w.reloadTime < 0.0f)
    return "reload time " + number(w.reloadTime) + " (it must be 0 seconds or more)";
  if (!std::isfinite(w.scopeZoom) || w.scopeZoom < 1.0f)
    return "scope zoom " + number(w.scopeZoom) + " (it must be 1, no scope, or more)";
  return "";
}

namespace {

// The player's visible body, centred on the player like its capsule. First person: the legs
// below the view. The full hunter (drawn in third person, its shadow in first) is a person's
// figure in the hunter's own look, holding the model of the weapon in the view's hands.
GameObject& buildVisibleBody(GameObject& player, const PlayerMovement& move) {
  const PersonLook& look = PersonLookFor(person::kHunterLook);
  // The leg measurements below are for a standing height of 2. At 1.8 the scale is 0.9, so a leg
  // is 0.81 long and centred 0.495 below the middle; its lower end is at -0.9, the bottom of the
  // capsule.
  const float scale = move.standingHeight / 2.0f;

  // Created without a parent, so it does not inherit the player's transform; vb.player is its link
  // to the player.
  GameObject& body = GameObject::Create("VisibleBody");
  VisibleBody& vb = body.AddComponent<VisibleBody>();
  vb.player = &player;

  GameObject& fpBody = GameObject::Create("FPBody", &body.transform());
  for (float side : {-1.0f, 1.0f}) {
    GameObject& leg = GameObject::Create(side < 0 ? "LegLeft" : "LegRight", &fpBody.transform());
    leg.transform().setLocalPosition(Vec3(side * 0.11f, -0.55f, 0) * scale);
    MeshRenderer& r = leg.AddComponent<MeshRenderer>();
    r.mesh = MeshKind::Capsule;
    r.size = Vec3(0.2f, 0.9f, 0.2f) * scale;
    r.material.color = look.trousers;
  }
  vb.fpBody = &fpBody;

  GameObject& fullBody = GameObject::Create("FullBody", &body.transform());
  fullBody.transform().setLocalPosition(Vec3(0, -move.standingHeight * 0.5f, 0));  // at the feet
  // The figure is taken as 1.9 tall: a standing height of 1.9 leaves it at scale 1, and 2.0
  // enlarges it to about 1.05.
  fullBody.transform().setLocalScale(Vec3(move.standingHeight / 1.9f));
  NpcFigure& figure = BuildPersonFigure(fullBody, person::kHunterLook, false);
  vb.fullBody = &fullBody;
  vb.figure = &figure;
  // Relies on the figure having at least one drawn part and on the torso being the first;
  // reordering the figure's parts would change what this picks.
  vb.shadowBody = figure.drawnParts.front().renderer;  // the torso
  MeshRenderer& held = figure.weapon->gameObject().AddComponent<MeshRenderer>();
  held.mesh = MeshKind::Custom;  // the visible body gives it the current weapon's model
  vb.weaponMesh = &held;
  return body;
}

}  // namespace

GameObject& BuildPlayer(const PlayerSetup& setup) {
  // Stays open until endConstruction at the bottom, when the references between the parts are set.
  // An early return in between would leave it open.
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
  // Measured from the capsule's centre: at a standing height of 2 the pivot is 0.8 above it, 1.8
  // above the feet.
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

  // The rig is a scene root of its own rather than a child of the player, so it has to be given
  // the same starting position and turn.
  GameObject& rig = GameObject::Create("CameraRig");
  rig.transform().setPositionAndRotation(setup.position, euler(0, setup.yaw, 0));
  MouseLook& look = rig.AddComponent<MouseLook>();
  look.input = &input;
  // The look keeps its own yaw, which must start equal to the rig's rotation set above.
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
  // Finds the AimingRig added to the player above, so that component has to exist before the
  // weapon root is built.
  sway.aimingRig = player.GetComponent<AimingRig>();
  weaponRoot.transform().setLocalPosition(sway.restPosition);
  PlayerWeapons& weapons = weaponRoot.AddComponent<PlayerWeapons>();
  weapons.player = &pc;
  pc.weaponObj = &weaponRoot;
  // An entry that is skipped leaves no gap: if the second of five is left out, the third takes
  // index 1 among the weapons.
  for (const WeaponSetup& w : setup.weapons) {
    if (std::string problem = WeaponSetupProblem(w); !problem.empty()) {
      Log::Write("Weapon \"" + w.name + "\" left out: its " + problem);
      continue;
    }
    GameObject& g = GameObject::Create(w.name, &weaponRoot.transform());
    Weapon& weapon = g.AddComponent<Weapon>();
    weapon.weaponName = w.name;
    weapon.damage = w.damage;
    weapon.fireRate = w.fireRate;
    weapon.range = w.range;
    weapon.automatic = w.automatic;
    weapon.silent = w.silent;
    // Loads the magazine full as well as setting its size, so the reserve is counted on top: a
    // 12-round pistol with 120 in reserve starts with 132.
    weapon.magazineSize = weapon.magazine = w.magazineSize;
    weapon.reserve = w.reserve;
    weapon.reloadTime = w.reloadTime;
    weapon.scopeZoom = w.scopeZoom;
    weapon.emptyClip = ProceduralSound::Make("empty click");
    // The sound is made for this reload time; changing weapon.reloadTime afterwards does not
    // remake the clip.
    weapon.reloadClip = ReloadSoundFor(w.name, w.reloadTime);
    AudioSource& sound = g.AddComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.clip = ProceduralSound::Make(WeaponPlanFor(w.name).shotSound);
    // The same name goes to the object, the Weapon and the view model. ViewHands looks up its plan
    // by weaponName, so hands and model match only while these agree.
    AddViewWeapon(g, w.name, weapons, sway);
  }

  // Sizes the body from standingHeight as it is at this moment, the same value the capsule got.
  move.visibleBody = &buildVisibleBody(player, move);
  WeaponScope& scope = camera.AddComponent<WeaponScope>();
  scope.player = &pc;
  scope.mouseLook = &look;

  Engine::get().endConstruction();
  return player;
}

}  // namespace sh
