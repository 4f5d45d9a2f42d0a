/*
 * Turns a table of tuning per kind into prefabs that assemble a whole animal: behaviour, hit
 * boxes, navigation agent, drawn figure, clips and voice. The table gives the behaviour and
 * navigation numbers, while the body plan found by the same tag shapes the drawn parts and the hit
 * boxes. The Animal component has to be filled in before the figure is built, because the figure
 * copies its tag and speeds.
 */
#include "platform/animals/AnimalPrefabs.h"

#include "platform/animals/Animal.h"
#include "platform/animals/AnimalBody.h"
#include "platform/animals/AnimalFigure.h"
#include "platform/engine/Layers.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/kit/HitLocation.h"

namespace sh {
namespace {
// Rows are filled by position, so a field added or moved here must be moved in each row too. The
// size sets the navigation agent; the hit boxes come from the body plan.
struct KindTraits {
  AnimalKind kind;
  const char* tag;
  const char* displayName;
  AnimalTemper temper;
  float hitPoints, walkSpeed, runSpeed, awareness, biteDamage;
  Vec3 size;  // body extents
};

// The tag is also the key of the body plan, and one without a plan gets the generic body. The
// first row doubles as the fallback of kindTraits.
const KindTraits kKinds[] = {
    {AnimalKind::Deer, "Deer", "Deer", AnimalTemper::Prey, 60, 1.4f, 9.0f, 16, 0, Vec3(0.5f, 1.2f, 1.4f)},
    {AnimalKind::Zebra, "Zebra", "Zebra", AnimalTemper::Prey, 90, 1.3f, 8.5f, 14, 0, Vec3(0.6f, 1.4f, 2.0f)},
    {AnimalKind::Wildebeest, "Wildebeest", "Wildebeest", AnimalTemper::Prey, 110, 1.2f, 8.0f, 13, 0, Vec3(0.7f, 1.4f, 2.1f)},
    {AnimalKind::Impala, "Impala", "Impala", AnimalTemper::Prey, 50, 1.5f, 10.0f, 18, 0, Vec3(0.45f, 1.0f, 1.3f)},
    {AnimalKind::Buffalo, "Buffalo", "Cape Buffalo", AnimalTemper::Prey, 160, 1.0f, 7.0f, 10, 0, Vec3(1.0f, 1.6f, 2.6f)},
    {AnimalKind::Lion, "Lion", "Lion", AnimalTemper::Predator, 120, 1.3f, 9.0f, 25, 10, Vec3(0.7f, 1.1f, 2.0f)},
    {AnimalKind::Hippo, "Hippo", "Hippo", AnimalTemper::WaterDefender, 200, 1.0f, 6.0f, 12, 25, Vec3(1.4f, 1.5f, 3.5f)},
};

// The drawn body: a torso mesh with the four legs hanging from it, shared by every animal of the
// kind and built on first draw, posed by the figure.
void buildFigure(GameObject& g, const Animal& a) {
  const BodyPlan& plan = BodyPlanFor(a.aiTag);
  AnimalFigure& figure = g.AddComponent<AnimalFigure>();
  figure.shoulder = plan.shoulder;
  figure.width = plan.width;
  figure.torsoCentre = plan.torsoCentre();
  figure.walkSpeed = a.walkSpeed;
  figure.runSpeed = a.runSpeed;
  figure.flinch = plan.flinch;
  // Makes one drawn part without a mesh; ShowDetail supplies that afterwards.
  auto drawn = [&g, &plan](const char* name, Transform& parent, const Vec3& at) -> Transform& {
    GameObject& part = GameObject::Create(name, &parent);
    part.setLayer(g.layer());
    part.transform().setLocalPosition(at);
    auto& r = part.AddComponent<MeshRenderer>();
    r.mesh = MeshKind::Custom;
    r.material.mainTexture = plan.coatPicture;
    return part.transform();
  };
  figure.kind = a.aiTag;
  figure.body = &drawn("Body", g.transform(), Vec3(0));
  static const char* const kLegs[4] = {"LegFrontLeft", "LegFrontRight", "LegBackLeft", "LegBackRight"};
  // The legs are children of the body, so they follow its bob, pitch and fall. Their order must
  // match both legPivot and the pose's leg indices.
  for (int i = 0; i < 4; ++i) figure.legs[i] = &drawn(kLegs[i], *figure.body, plan.legPivot(i));
  // Comes last because it copies the kind into the mesh builders and skips parts that are not set
  // yet.
  figure.ShowDetail(0);

  // The head takes a shot at twice the damage; its box is a little larger than the head drawn.
  GameObject& head = GameObject::Create("HeadHitBox", &g.transform());
  // The box hangs from the animal itself, not from the drawn body, so the figure's pose does not
  // move it.
  head.setLayer(g.layer());
  head.setTag(g.tag());
  head.transform().setLocalPosition(plan.headCentre());
  BoxCollider& box = head.AddComponent<BoxCollider>();
  // Each side grows by a quarter but is at least 0.25: a head of 0.18 by 0.2 by 0.36 gets a box of
  // 0.25 by 0.25 by 0.45.
  box.size = glm::max(plan.head * 1.25f, Vec3(0.25f));
  box.navigationStatic = false;
  HitLocation& location = head.AddComponent<HitLocation>();
  location.owner = &g;
  location.damageMultiplier = 2.0f;
}

const KindTraits& kindTraits(AnimalKind kind) {
  for (const KindTraits& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}
}  // namespace

const char* KindName(AnimalKind kind) { return kindTraits(kind).tag; }

std::optional<AnimalKind> KindFromName(const std::string& name) {
  // The match is exact, including case: "deer" finds nothing.
  for (const KindTraits& k : kKinds)
    if (name == k.tag) return k.kind;
  return std::nullopt;
}

const std::vector<AnimalKind>& AllAnimalKinds() {
  static const std::vector<AnimalKind> all = [] {
    std::vector<AnimalKind> v;
    for (const KindTraits& k : kKinds) v.push_back(k.kind);
    return v;
  }();
  return all;
}

Prefab AnimalPrefab(AnimalKind kind) {
  // The builder captures only the enum value and looks its row up when it runs, so it depends on
  // no local of this function.
  return Prefab(KindName(kind), [kind]() -> GameObject& {
    const KindTraits& k = kindTraits(kind);
    GameObject& g = GameObject::Create(k.tag);
    g.setTag("Flesh");
    g.setLayer(layer::Animal);
    Animal& a = g.AddComponent<Animal>();
    a.objectsTag = "Flesh";
    a.aiTag = k.tag;
    a.displayName = k.displayName;
    a.temper = k.temper;
    a.startHitPoints = a.hitPoints = k.hitPoints;
    a.walkSpeed = k.walkSpeed;
    a.runSpeed = k.runSpeed;
    a.awarenessRange = k.awareness;
    a.biteDamage = k.biteDamage;
    if (k.temper == AnimalTemper::WaterDefender) a.wanderRadius = 6.0f;
    BoxCollider& hitBox = g.AddComponent<BoxCollider>();
    // The body box holds torso and legs; the head, ahead of it, has its own (see buildFigure).
    const BodyPlan& plan = BodyPlanFor(k.tag);
    // The hump raises the box by 0.4 of its share: a shoulder of 1.1 with a hump of 0.5 gives a
    // height of 1.32.
    hitBox.size = Vec3(plan.width * 1.2f, plan.shoulder * (1.0f + plan.hump * 0.4f), plan.length * 1.1f);
    hitBox.center = Vec3(0, hitBox.size.y * 0.5f, 0);  // the animal's pivot is at its feet
    hitBox.navigationStatic = false;
    NavMeshAgent& agent = g.AddComponent<NavMeshAgent>();
    agent.radius = k.size.x * 0.5f;
    agent.height = k.size.y;
    agent.speed = k.walkSpeed;
    agent.stoppingDistance = 0.3f;
    buildFigure(g, a);
    Animation& anim = g.AddComponent<Animation>();
    // The figure finds "attack" and "death" by these exact names; its walking and running come
    // from measured speed instead.
    for (const char* clip : {"idle", "walk", "run", "attack"}) anim.AddClip(clip, 1.0f, WrapMode::Loop);
    // Clamped so that the progress stays at the end and the body stays down; a loop would stand it
    // up again. The figure finishes the fall at 0.55 of the clip, about 0.8 seconds in.
    anim.AddClip("death", 1.5f, WrapMode::ClampForever);
    anim.clip = "idle";
    AudioSource& voice = g.AddComponent<AudioSource>();
    voice.playOnAwake = false;
    voice.setSpatialBlend(1.0f);
    voice.clip = ProceduralSound::Make("voice");
    return g;
  });
}

GameObject& BuildAnimal(AnimalKind kind, const Vec3& position, float yaw, Transform* parent) {
  return *Instantiate(AnimalPrefab(kind), position, euler(0, yaw, 0), parent);
}

}  // namespace sh
