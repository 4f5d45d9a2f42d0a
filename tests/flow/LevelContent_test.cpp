#include "scenes/LevelContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "flow/FlowFixture.h"
#include "player/weapon_collector.h"
#include "flow/GameManager.h"
#include "flow/Timer.h"
#include "npc/instantiateLion.h"
#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Random.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"

using namespace sh;

namespace {
bool footprintHolds(const ContentBox& b, const Vec3& p) {
  return std::abs(p.x - b.centre.x) <= b.size.x * 0.5f && std::abs(p.z - b.centre.z) <= b.size.z * 0.5f;
}
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

std::vector<Vec3> groupPoints(const AnimalGroup& g) {
  std::vector<Vec3> points;
  for (int k = 0; k < g.count; ++k) {
    float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(g.count);
    points.push_back(g.centre + Vec3(std::sin(a) * g.radius, 0.0f, std::cos(a) * g.radius));
  }
  return points;
}
}  // namespace

TEST(LevelContentTable, EveryLevelPlacesItsAnimalsAndLionsWhereTheyCanBeHunted) {
  const auto& table = LevelContentTable();
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const LevelContent& c = table[static_cast<size_t>(level)];
    EXPECT_FALSE(c.ground.empty());
    int prey = 0;
    for (const AnimalGroup& g : c.animals) {
      EXPECT_TRUE(KindFromName(g.kind)) << g.kind;
      EXPECT_FALSE(IsPenaltyKind(g.kind)) << "hippos belong to the water animals";
      prey += g.count;
      // Nobody starts stuck on an outcrop or inside cover.
      for (const Vec3& p : groupPoints(g)) {
        for (size_t i = 1; i < c.ground.size(); ++i)
          if (!StandsOn(c.ground[i])) {
            EXPECT_FALSE(footprintHolds(c.ground[i], p)) << g.kind << " on outcrop " << i;
          }
        for (const CoverPiece& piece : c.cover) EXPECT_FALSE(footprintHolds(piece.box, p)) << g.kind << " in cover";
      }
    }
    EXPECT_GE(prey, 2);
    for (const AnimalGroup& g : c.waterAnimals) {
      ASSERT_TRUE(c.water.has_value()) << "hippos without water";
      for (const Vec3& p : groupPoints(g)) EXPECT_TRUE(footprintHolds(*c.water, p)) << "hippo out of the water";
    }
    // Replacements go to points 2, 3, ...: one of its own for every animal of the target. No
    // lion appears on top of the player or in the water.
    EXPECT_GE(c.lionSpawns.count, LevelTriggers::kTargets[level] + 2);
    for (int k = 0; k < c.lionSpawns.count; ++k) {
      float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(c.lionSpawns.count);
      Vec3 p = c.lionSpawns.centre + Vec3(std::sin(a), 0.0f, std::cos(a)) * c.lionSpawns.radius;
      EXPECT_GE(flat(p, Vec3(0)), 35.0f) << "lion point " << k;
      if (c.water) {
        EXPECT_FALSE(footprintHolds(*c.water, p)) << "lion point " << k << " in the water";
      }
      for (size_t i = 1; i < c.ground.size(); ++i) {
        if (!StandsOn(c.ground[i])) {
          EXPECT_FALSE(footprintHolds(c.ground[i], p)) << "lion point " << k << " on outcrop " << i;
        }
      }
    }
  }
  // Nothing of the surroundings is laid out where a person stands at the start: a ranger posted on
  // a weapon crate stands in its beam.
  for (int level = 0; level < kLevelCount; ++level) {
    const LevelContent& c = table[static_cast<size_t>(level)];
    for (const WeaponPickup& w : c.surroundings.weapons)
      for (const NpcPost& post : c.npcs.posts)
        EXPECT_GE(flat(w.at, post.position), 3.0f) << "level " << level << ": weapon " << w.weaponNumber << " crate by an NPC";
  }
  // Harder with the index: the target never falls over the first eight levels.
  for (int level = 1; level < 8; ++level) EXPECT_GT(LevelTriggers::kTargets[level], LevelTriggers::kTargets[level - 1]);
}

class LevelRunTest : public FlowTest {
 protected:
  static GameManager& manager() { return *GameManager::Instance; }
  static std::vector<Animal*> animalsUnder(GameObject& root) {
    std::vector<Animal*> found;
    for (Animal* a : FindObjectsOfType<Animal>())
      if (a->transform().IsChildOf(root.transform())) found.push_back(a);
    return found;
  }
};

// The scene the game manager prepares: the kit's player and weapons, the kit's animals on the
// baked mesh, solid ground and cover, water the shots pass through, and the HUD's pause button.
TEST_F(LevelRunTest, LevelsStartWithTheKitsPlayerAndAnimalsOnSolidGround) {
  for (int level : {0, 5}) {
    SCOPED_TRACE(level);
    playLevel(level);
    GameObject& player = *manager().Player;
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(PlayerCharacter::instance.get(), player.GetComponent<PlayerCharacter>());
    ASSERT_NE(GameObject::FindWithTag("MainCamera"), nullptr);
    ASSERT_EQ(manager().weapons.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(manager().weapons[i]->name(), "weapons" + std::to_string(i));
      EXPECT_NE(manager().weapons[i]->GetComponent<Weapon>(), nullptr);
    }
    Prefs::SetInt("UnlockWeapon", 2);
    manager().UnLockWeapon();
    EXPECT_EQ(player.GetComponent<PlayerCharacter>()->weaponObj->GetComponent<PlayerWeapons>()->activeWeapons().size(), 3u);

    // The level's ground holds the player up and its animals start on the mesh, counted; the
    // mesh was baked once the content was on, so the load has no failed bake to report.
    EXPECT_TRUE(NavMesh::HasMesh());
    for (const std::string& line : log().lines()) EXPECT_EQ(line.find("navigation mesh"), std::string::npos) << line;
    RaycastHit down;
    EXPECT_TRUE(Physics::Raycast(player.transform().position(), Vec3(0, -1, 0), &down, 5.0f));
    GameObject& root = *manager().levels[static_cast<size_t>(level)];
    int huntable = 0;
    for (Animal* a : animalsUnder(root)) {
      EXPECT_EQ(a->gameObject().tag(), "Flesh");
      EXPECT_TRUE(a->sound) << "its death would not be counted";
      EXPECT_FALSE(IsPenaltyKind(a->aiTag));
      NavMeshHit hit;
      EXPECT_TRUE(NavMesh::SamplePosition(a->transform().position(), &hit, 0.5f)) << a->aiTag;
      ++huntable;
    }
    EXPECT_GE(huntable, 2);
    for (Animal* a : animalsUnder(*manager().WaterAnimal[static_cast<size_t>(level)])) EXPECT_EQ(a->aiTag, "Hippo");
    for (Collider* c : FindObjectsOfType<Collider>())
      if (c->gameObject().name() == "Water") {
        EXPECT_TRUE(c->isTrigger);
      }

    // The lion spawner copies the kit's lion.
    ASSERT_NE(instantiateLion::instance.get(), nullptr);
    GameObject* lion = Instantiate(instantiateLion::instance->LionPrefab);
    ASSERT_NE(lion, nullptr);
    EXPECT_EQ(lion->GetComponent<Animal>()->aiTag, "Lion");

    if (level == 0) manager().StartGame();
    GameObject* pauseButton = GameObject::Find("PauseButton");
    ASSERT_NE(pauseButton, nullptr);
    EXPECT_TRUE(pauseButton->GetComponent<Button>()->Click());
    EXPECT_TRUE(active("PauseDialogue"));
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the on-screen button shows the dialog only";
  }
}

// Each level's bake is started with the scene's build, from the content the manager is to switch
// on, and the bake at the level's start finds just that content and takes its tiles; a retry
// builds the same level again and takes them too.
TEST_F(LevelRunTest, TheLevelsBakeStartedWithTheSceneIsTheOneItsStartTakesAndARetryReusesIt) {
  const NavMeshWorld& nav = NavigationService::get().world();
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    NavMeshWorld::forgetBakes();
    playLevel(level);
    EXPECT_TRUE(nav.lastBakeReport().reused) << "the start baked other content than the scene foresaw";
    EXPECT_EQ(nav.lastBakeReport().workers, 0);
    int polygons = nav.polygonCount();
    EXPECT_GT(polygons, 0);
    playLevel(level);
    EXPECT_TRUE(nav.lastBakeReport().reused);
    EXPECT_EQ(nav.polygonCount(), polygons);
  }
}

// A level run without a window stands on its terrain (the player, the cover and the pickups on
// the ground there) and makes none of what only drawing needs: no drawn meshes, no grass.
TEST_F(LevelRunTest, AHeadlessLevelStandsOnItsTerrainAndMakesNothingOnlyDrawingNeeds) {
  for (int level : {3, 7}) {
    SCOPED_TRACE(level);
    playLevel(level);
    const LevelContent& content = LevelContentTable()[static_cast<size_t>(level)];
    GameObject& root = *manager().levels[static_cast<size_t>(level)];
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
      EXPECT_FALSE(r->customMesh.built()) << r->gameObject().name();
    int grass = 0;
    for (InstancedRenderer* r : FindObjectsOfType<InstancedRenderer>()) {
      EXPECT_TRUE(r->buildInstances) << "placements made before any drawing";
      ++grass;
    }
    EXPECT_GT(grass, 0);
    RaycastHit down;
    ASSERT_TRUE(Physics::Raycast(manager().Player->transform().position(), Vec3(0, -1, 0), &down, 5.0f,
                                 LayerMask::GetMask({"Ground"})));
    EXPECT_NEAR(down.point.y, GroundHeight(content, down.point), 0.05f);
    for (Transform* piece : root.transform().Find("Cover")->children()) {
      BoxCollider* box = piece->GetComponent<BoxCollider>();
      Vec3 foot = box->worldCenter() - Vec3(0, box->size.y * 0.5f, 0);
      EXPECT_LE(foot.y, GroundHeight(content, foot) + 1e-3f) << piece->gameObject().name() << " floats";
    }
    // Cash a little above the ground, a weapon's crate on it.
    for (Transform* item : manager().pickUp[static_cast<size_t>(level)]->transform().children())
      EXPECT_NEAR(item->position().y, GroundHeight(content, item->position()) + (item->GetComponent<weapon_collector>() ? 0.0f : 0.5f),
                  1e-3f);
  }
}

// A hunter with the first weapon runs along the navigation mesh towards the nearest huntable
// animal, keeping clear of the hippos' water, and from shooting distance fires the weapon's
// hit-scan shot at the animal's body at a human pace, closing in when cover is in the way and
// turning to another animal for a while when one stays out of reach; an animal charging at it
// comes first and gets the trigger as fast as the weapon allows. It reloads when the magazine
// is empty, and the first weapon's reserve lasts the level. Every level ends in its completion dialog before
// the countdown runs out, and the player lives.
TEST_F(LevelRunTest, EveryLevelIsWinnableInsideItsCountdown) {
  constexpr float kStep = 0.1f, kPace = 0.6f, kHippoBerth = 15.0f;
  const std::uint32_t seed = [] {
    const char* s = std::getenv("SH_HUNT_SEED");
    return s ? static_cast<std::uint32_t>(std::atoi(s)) : 1u;
  }();
  Random::Seed(seed);
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    Prefs::SetInt("UnlockLevel", level);
    playLevel(level);
    if (level == 0) manager().StartGame();
    float countdown = manager().timervalue;
    PlayerCharacter& pc = *PlayerCharacter::instance;
    Weapon& gun = *pc.weaponObj->GetComponent<PlayerWeapons>()->CurrentWeapon();
    const float run = pc.GetComponent<PlayerMovement>()->sprintSpeed;
    float closeIn = 30.0f, sinceShot = 0.0f;
    int shots = 0, hits = 0;
    auto nearHippo = [](const Vec3& p) {
      for (Animal* a : FindObjectsOfType<Animal>())
        if (!a->dead && IsPenaltyKind(a->aiTag) && flat(a->home, p) < kHippoBerth) return true;
      return false;
    };
    // Where a step from `from` to `to` lands: on the ground, unless it climbs an outcrop's wall
    // or leads into a hippo's water or the deep water.
    const LevelContent& content = LevelContentTable()[static_cast<size_t>(level)];
    auto stepOnto = [&](const Vec3& from, Vec3 to) -> std::optional<Vec3> {
      RaycastHit ground;
      if (nearHippo(to) || InDeepWater(content, to) ||
          !Physics::Raycast(to + Vec3(0, 20, 0), Vec3(0, -1, 0), &ground, 40.0f, LayerMask::GetMask({"Ground"})))
        return std::nullopt;
      to.y = ground.point.y + 1.0f;
      if (std::abs(to.y - from.y) > 0.5f) return std::nullopt;
      return to;
    };
    Animal* missed = nullptr;  // the animal the last shots could not reach, and how often
    int misses = 0, blocked = 0;
    std::vector<std::pair<Ref<Animal>, float>> unreachable;  // given up on for a while, until when
    while (Time::timeScale() > 0.0f && shots < 2000) {
      frames(1, kStep);
      sinceShot += kStep;
      Vec3 at = pc.transform().position();
      Animal* target = nullptr;
      float best = INFINITY;
      for (Animal* a : FindObjectsOfType<Animal>()) {
        if (a->dead || IsPenaltyKind(a->aiTag)) continue;
        if (std::any_of(unreachable.begin(), unreachable.end(),
                        [&](const auto& u) { return u.first.get() == a && Time::time() < u.second; }))
          continue;
        bool charging = a->state == AnimalState::Charge || a->state == AnimalState::Attack;
        float d = flat(a->transform().position(), at) - (charging ? 1000.0f : 0.0f);
        if (d < best) best = d, target = a;
      }
      if (!target) continue;  // the next lions are on their way
      bool charging = best < 0.0f;
      Vec3 body = target->GetComponent<BoxCollider>()->worldCenter();
      if (flat(body, at) > (charging ? gun.range : closeIn)) {
        // Run on over the ground, a step at a time, round the hippos' water.
        // Along the navigation mesh's path (round outcrops, up the ramps), else straight on.
        Vec3 aim = body;
        NavMeshPath path;
        if (NavMesh::CalculatePath(at - Vec3(0, 1, 0), target->transform().position(), NavMesh::kAllAreas, &path) &&
            path.corners.size() > 1)
          aim = flat(path.corners[1], at) > 0.2f || path.corners.size() < 3 ? path.corners[1] : path.corners[2];
        if (flat(aim, at) < 1e-3f) aim = body;
        Vec3 towards = glm::normalize(Vec3(aim.x - at.x, 0, aim.z - at.z)), side(towards.z, 0, -towards.x);
        bool moved = false;
        for (const Vec3& way : {towards, side, -side}) {
          if (std::optional<Vec3> next = stepOnto(at, at + way * (run * kStep))) {
            pc.transform().setPosition(*next);
            moved = true;
            break;
          }
        }
        blocked = moved ? 0 : blocked + 1;
        if (blocked >= 20) unreachable.emplace_back(target, Time::time() + 15.0f), blocked = 0;  // hunt another
        continue;
      }
      if (gun.magazine <= 0 && !gun.reloading) {
        ASSERT_TRUE(gun.StartReload()) << "the reserve runs dry";
      }
      if (gun.reloading || sinceShot < (charging ? gun.fireRate : kPace)) continue;
      sinceShot = 0.0f;
      Vec3 eye = pc.viewOrigin();
      std::optional<ShotHit> hit;
      ++shots;
      ASSERT_TRUE(gun.Fire(eye, body - eye, &hit));
      if (hit && hit->object && hit->object->GetComponentInParent<Animal>() == target) {
        ++hits;
        closeIn = 30.0f;
        misses = 0;
      } else {
        closeIn = std::max(3.0f, flat(body, at) - 5.0f);  // something in the way: closer
        misses = target == missed ? misses + 1 : 1;
        missed = target;
        if (misses >= 8) unreachable.emplace_back(target, Time::time() + 15.0f), closeIn = 30.0f;
      }
    }
    float left = FindObjectOfType<Timer>()->myTime;
    std::printf("level %d: %.0f of %.0f s left, %d shots, %d hits, %.0f hit points, last hurt by %s\n", level, left,
                countdown, shots, hits, pc.hitPoints, pc.lastAttacker ? pc.lastAttacker->gameObject().name().c_str() : "-");
    EXPECT_TRUE(manager().LevelCompleteDialogue->activeSelf());
    EXPECT_FALSE(manager().gameOverDialogue->activeSelf());
    EXPECT_FALSE(pc.dead);
    EXPECT_GT(left, 0.0f);
    EXPECT_EQ(Prefs::GetInt("UnlockLevel"), level + 1);
    Time::setTimeScale(1.0f);
  }
}
