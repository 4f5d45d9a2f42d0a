/*
 * Assembles an NPC in code: a root object with collider, navigation agent, damage and attack, and
 * under it a model whose gun carries the muzzle, its sound and its flash. The setup passed in
 * supplies the faction, strength and orders; sizes, speeds and sounds are fixed here. A template
 * wraps that assembly in a function that runs for each copy, and placing a single NPC goes through
 * the same template, so spawned and placed NPCs are built alike.
 */
#include "platform/kit/NpcPrefabs.h"

#include "npc/AI.h"
#include "platform/engine/Layers.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/NpcAttack.h"
#include "platform/kit/NpcFigure.h"
#include "platform/kit/NpcRegistry.h"
#include "platform/kit/PersonBody.h"
#include "platform/kit/WaypointGroup.h"

namespace sh {
namespace {
// The child takes its parent's layer at the moment it is made, so a parent's layer has to be set
// before parts are hung on it; a later change is not passed down here.
GameObject& part(const std::string& name, Transform& parent, const Vec3& at) {
  GameObject& g = GameObject::Create(name, &parent);
  g.setLayer(parent.gameObject().layer());
  g.transform().setLocalPosition(at);
  return g;
}

GameObject& buildNpc(const NpcSetup& setup) {
  Engine::get().beginConstruction();
  GameObject& root = GameObject::Create(setup.name);
  root.setLayer(layer::NPC);
  root.setTag("enem");

  // The centre lies at half the height, so the capsule's lower end rests on the root's origin, at
  // the feet.
  CapsuleCollider& hitBody = root.AddComponent<CapsuleCollider>();
  hitBody.center = Vec3(0, 0.9f, 0);
  hitBody.radius = 0.32f;
  hitBody.height = 1.8f;
  hitBody.navigationStatic = false;
  NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
  agent.radius = 0.4f;
  agent.height = 1.8f;
  agent.stoppingDistance = 0.3f;
  CharacterDamage& damage = root.AddComponent<CharacterDamage>();
  // Both values are set together so that the NPC starts at its full hit points.
  damage.hitPoints = damage.initialHitPoints = setup.hitPoints;
  NpcAttack& attack = root.AddComponent<NpcAttack>();
  attack.damage = setup.damage;
  attack.inaccuracy = setup.inaccuracy;

  // The figure: hips with the torso, head, arms and gun above and the legs below.
  GameObject& model = part("Model", root.transform(), Vec3(0));
  NpcFigure& figure = BuildPersonFigure(model, setup.faction, true);
  // The weapon joint exists only once the figure is built. The muzzle hangs on it, 0.42 along the
  // barrel where the gun meshes end, so the shot's origin follows the arms' pose and the kick.
  GameObject& rifle = figure.weapon->gameObject();
  GameObject& muzzle = part("Muzzle", rifle.transform(), Vec3(0, 0.02f, 0.42f));
  AudioSource& shot = muzzle.AddComponent<AudioSource>();
  shot.playOnAwake = false;
  shot.setSpatialBlend(1.0f);
  shot.clip = ProceduralSound::Make("shot");
  attack.muzzle = &muzzle.transform();
  GameObject& flash = part("MuzzleFlash", muzzle.transform(), Vec3(0, 0, 0.08f));
  MeshRenderer& glow = flash.AddComponent<MeshRenderer>();
  glow.mesh = MeshKind::Sphere;
  glow.size = Vec3(0.16f);
  glow.material.color = {1.0f, 0.85f, 0.35f, 1};
  glow.shadowCastingMode = ShadowCastingMode::Off;
  // Inactive from the start, otherwise the glowing sphere would sit at the muzzle before a shot is
  // fired.
  flash.SetActive(false);
  attack.muzzleFlash = &flash;
  attack.fireFx = &shot;

  AI& ai = root.AddComponent<AI>();
  ai.factionNum = setup.faction;
  // The model, not the root, carries the clip player.
  ai.objectWithAnims = &model.transform();
  ai.eyeHeight = 1.6f;
  ai.walkSpeed = 1.5f;
  ai.runSpeed = 4.5f;
  ai.walkStepTime = 0.55f;
  ai.runStepTime = 0.33f;
  ai.footSteps = {ProceduralSound::Make("grass step 1"), ProceduralSound::Make("grass step 2"), ProceduralSound::Make("grass step 3")};
  ai.alertSnds = {ProceduralSound::Make("alert")};
  ai.tauntSnds = {ProceduralSound::Make("taunt1"), ProceduralSound::Make("taunt2")};
  if (setup.faction == 1) {  // the hunter's side answers orders
    ai.stayFx1 = ProceduralSound::Make("stay1");
    ai.stayFx2 = ProceduralSound::Make("stay2");
    ai.followFx1 = ProceduralSound::Make("follow1");
    ai.followFx2 = ProceduralSound::Make("follow2");
    ai.moveToFx1 = ProceduralSound::Make("moveto1");
    ai.moveToFx2 = ProceduralSound::Make("moveto2");
    ai.jokeFx = ProceduralSound::Make("joke1");
    ai.jokeFx2 = ProceduralSound::Make("joke2");
  }
  ai.drawDebugGizmos = true;  // drawn only in the debug view
  ai.standWatch = setup.standWatch;
  ai.huntPlayer = setup.huntPlayer;
  ai.patrolOnce = setup.patrolOnce;
  ai.followPlayer = setup.followPlayer;
  ai.followOnUse = setup.followOnUse;
  ai.ignoreFriendlyFire = setup.ignoreFriendlyFire;
  ai.waypointGroup = setup.waypointGroup;
  ai.firstWaypoint = setup.firstWaypoint;
  Engine::get().endConstruction();
  return root;
}
}  // namespace

Color FactionColor(int faction) { return PersonLookFor(faction).shirt; }

// The setup is captured by value, so the template outlives the caller's copy. Its waypoint group
// is a bare pointer, though, and must still exist whenever an NPC is built.
Prefab NpcPrefab(const NpcSetup& setup) {
  return Prefab(setup.name, [setup]() -> GameObject& { return buildNpc(setup); });
}

GameObject& BuildNpc(const NpcSetup& setup, const Vec3& position, float yaw, Transform* parent) {
  return *Instantiate(NpcPrefab(setup), position, euler(0, yaw, 0), parent);
}

GameObject& BuildNpcManager(Transform* parent) {
  GameObject& g = GameObject::Create("NPC Manager", parent);
  g.AddComponent<NpcRegistry>();
  return g;
}

}  // namespace sh
