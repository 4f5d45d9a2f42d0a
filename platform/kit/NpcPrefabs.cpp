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
#include "platform/kit/WaypointGroup.h"

namespace sh {
namespace {
const Color kSkin{0.55f, 0.38f, 0.26f, 1};
const Color kTrousers{0.22f, 0.2f, 0.17f, 1};
const Color kGun{0.12f, 0.12f, 0.12f, 1};

GameObject& part(const std::string& name, Transform& parent, const Vec3& at) {
  GameObject& g = GameObject::Create(name, &parent);
  g.setLayer(parent.gameObject().layer());
  g.transform().setLocalPosition(at);
  return g;
}

MeshRenderer& mesh(GameObject& g, MeshKind kind, const Vec3& size, const Color& color) {
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.material.color = color;
  return r;
}

// A limb hanging from its pivot.
Transform& limb(const std::string& name, Transform& parent, const Vec3& pivot, float width, float length, const Color& color) {
  GameObject& joint = part(name, parent, pivot);
  GameObject& shape = part(name + "Mesh", joint.transform(), Vec3(0, -length * 0.5f, 0));
  mesh(shape, MeshKind::Capsule, Vec3(width, length, width), color);
  return joint.transform();
}

GameObject& buildNpc(const NpcSetup& setup) {
  Engine::get().beginConstruction();
  Color shirt = FactionColor(setup.faction);
  GameObject& root = GameObject::Create(setup.name);
  root.setLayer(layer::NPC);
  root.setTag("enem");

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
  damage.hitPoints = damage.initialHitPoints = setup.hitPoints;
  NpcAttack& attack = root.AddComponent<NpcAttack>();
  attack.damage = setup.damage;
  attack.inaccuracy = setup.inaccuracy;

  // The figure: hips with the torso, head, arms and weapon above and the legs below.
  GameObject& model = part("Model", root.transform(), Vec3(0));
  Animation& clips = model.AddComponent<Animation>();
  clips.playAutomatically = false;
  clips.AddClip("idle", 2.4f, WrapMode::Loop);
  clips.AddClip("walk", 1.1f, WrapMode::Loop);
  clips.AddClip("run", 0.65f, WrapMode::Loop);
  clips.AddClip("shoot", 0.45f, WrapMode::Once);
  clips.AddClip("death", 0.9f, WrapMode::ClampForever);
  NpcFigure& figure = model.AddComponent<NpcFigure>();
  Transform& hips = part("Hips", model.transform(), Vec3(0, figure.bodyHeight, 0)).transform();
  figure.body = &hips;
  mesh(part("Torso", hips, Vec3(0, 0.32f, 0)), MeshKind::Box, Vec3(0.44f, 0.62f, 0.26f), shirt);
  mesh(part("Head", hips, Vec3(0, 0.8f, 0)), MeshKind::Sphere, Vec3(0.27f), kSkin);
  mesh(part("Cap", hips, Vec3(0, 0.92f, 0.02f)), MeshKind::Cylinder, Vec3(0.29f, 0.09f, 0.29f), Color{shirt.r * 0.7f, shirt.g * 0.7f, shirt.b * 0.7f, 1});
  figure.armLeft = &limb("ArmLeft", hips, Vec3(-0.29f, 0.56f, 0), 0.13f, 0.62f, shirt);
  figure.armRight = &limb("ArmRight", hips, Vec3(0.29f, 0.56f, 0), 0.13f, 0.62f, shirt);
  figure.legLeft = &limb("LegLeft", hips, Vec3(-0.12f, 0.02f, 0), 0.17f, 0.95f, kTrousers);
  figure.legRight = &limb("LegRight", hips, Vec3(0.12f, 0.02f, 0), 0.17f, 0.95f, kTrousers);
  GameObject& rifle = part("Rifle", hips, Vec3(0.05f, 0.22f, 0.32f));
  mesh(rifle, MeshKind::Box, Vec3(0.07f, 0.1f, 0.8f), kGun);
  figure.weapon = &rifle.transform();
  GameObject& muzzle = part("Muzzle", rifle.transform(), Vec3(0, 0.02f, 0.42f));
  AudioSource& shot = muzzle.AddComponent<AudioSource>();
  shot.playOnAwake = false;
  shot.setSpatialBlend(1.0f);
  shot.clip = ProceduralSound::Make("shot");
  attack.muzzle = &muzzle.transform();
  GameObject& flash = part("MuzzleFlash", muzzle.transform(), Vec3(0, 0, 0.08f));
  mesh(flash, MeshKind::Sphere, Vec3(0.16f), Color{1.0f, 0.85f, 0.35f, 1}).shadowCastingMode = ShadowCastingMode::Off;
  flash.SetActive(false);
  attack.muzzleFlash = &flash;
  attack.fireFx = &shot;

  AI& ai = root.AddComponent<AI>();
  ai.factionNum = setup.faction;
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

Color FactionColor(int faction) {
  switch (faction) {
    case 1: return Color{0.25f, 0.55f, 0.2f, 1};
    case 2: return Color{0.75f, 0.12f, 0.1f, 1};
    case 3: return Color{0.15f, 0.3f, 0.8f, 1};
    default: return Color{0.5f, 0.5f, 0.5f, 1};
  }
}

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
