#include "scenes/LevelContent.h"

#include "scenes/Terrain.h"

#include <algorithm>
#include <cmath>

namespace sh {

bool IsPenaltyKind(const std::string& kind) { return kind == "Hippo"; }

bool StandsOn(const ContentBox& piece) {
  return piece.shelf || piece.centre.y + piece.size.y * 0.5f <= kStepHeight;
}

float GroundHeight(const LevelContent& level, const Vec3& p) { return TerrainOf(level).heightAt(p.x, p.z); }

int LevelNpcs::hostileCount() const {
  int n = 0;
  for (const NpcPost& p : posts) n += p.role != NpcRole::Ranger;
  for (const NpcSpawnerPost& s : spawners) n += s.role != NpcRole::Ranger ? s.total : 0;
  return n;
}

bool InDeepWater(const LevelContent& level, const Vec3& p) {
  const std::optional<ContentBox>& deep = level.surroundings.deepWater;
  return deep && std::abs(p.x - deep->centre.x) < deep->size.x * 0.5f && std::abs(p.z - deep->centre.z) < deep->size.z * 0.5f;
}

std::optional<float> WaterSurface(const LevelContent& level) {
  if (!level.water) return std::nullopt;
  return level.water->centre.y + level.water->size.y * 0.5f;
}

namespace {
// The plain: a slab whose top is y = 0, reaching well behind the spawn point and past the
// level's far content.
ContentBox plain() { return {{0, -0.5f, 30}, {320, 1, 340}}; }
ContentBox mound(float x, float z, float width, float height) {
  return {{x, height * 0.5f, z}, {width, height, width}};
}
// A raised shelf across the whole plain, from z0 to z1.
ContentBox terrace(float z0, float z1, float height) {
  return {{0, height * 0.5f, (z0 + z1) * 0.5f}, {320, height, z1 - z0}, true};
}
// The escarpment: a flight of shelves, each a step higher, from z0 up to a plateau at `height`.
std::vector<ContentBox> escarpment(float z0, float z1, float height) {
  std::vector<ContentBox> pieces;
  int steps = static_cast<int>(std::ceil(height / 0.35f));
  for (int i = 1; i <= steps; ++i)
    pieces.push_back(terrace(z0 + 3.0f * static_cast<float>(i - 1), z1, height * static_cast<float>(i) / static_cast<float>(steps)));
  return pieces;
}
std::vector<ContentBox> with(ContentBox first, std::vector<ContentBox> rest) {
  rest.insert(rest.begin(), first);
  return rest;
}
CoverPiece rock(float x, float z, float size) { return {CoverKind::Rock, {{x, size * 0.5f, z}, {size, size, size}}}; }
CoverPiece bush(float x, float z) { return {CoverKind::Bush, {{x, 0.6f, z}, {2.0f, 1.2f, 2.0f}}}; }
CoverPiece tree(float x, float z) { return {CoverKind::Tree, {{x, 3.0f, z}, {1.0f, 6.0f, 1.0f}}}; }
// Water lies in a bed below the plain, its surface a little above the plain and below the middle
// of a hunter crouching or lying on dry ground, so that only going into the water takes him under.
constexpr float kWaterSurface = 0.1f;
// A water body `depth` deep, from its bed up to the surface kWaterSurface.
ContentBox pool(float x, float z, float sizeX, float sizeZ, float depth) {
  return {{x, kWaterSurface - depth * 0.5f, z}, {sizeX, depth, sizeZ}};
}

// NPCs by level. Rangers wait near the spawn point for the hunter to call them along; poachers
// patrol or guard camps off to the sides, away from the water (a stray shot must not kill a
// hippo) and out of the prey's middle ground; the band of the later levels fights everyone.
// Levels 6 and 7 carry the NPC counter (targets 17 and 20): their spawners bring more poachers
// than the target, a stream of them coming for the hunter and more on patrol. On level 3 a ranger
// guides the hunter out toward the zebras, waiting at each stop until the hunter catches up.
NpcPost ranger(float x, float z, float yaw = 0.0f) { return {NpcRole::Ranger, {x, 0, z}, yaw, -1, false, {}}; }
NpcPost guard(NpcRole role, float x, float z, float yaw) { return {role, {x, 0, z}, yaw, -1, false, {}}; }
NpcPost patrol(NpcRole role, float x, float z, int route) { return {role, {x, 0, z}, 0.0f, route, false, {}}; }
NpcPost hunter(NpcRole role, float x, float z) { return {role, {x, 0, z}, 0.0f, -1, true, {}}; }
NpcRoute route(std::vector<Vec3> points) { return {std::move(points)}; }
NpcPost guide(float x, float z, std::vector<Vec3> stops) { return {NpcRole::Ranger, {x, 0, z}, 180.0f, -1, false, std::move(stops)}; }

LevelNpcs levelNpcs(int level) {
  const NpcRole P = NpcRole::Poacher, B = NpcRole::Bandit;
  switch (level) {
    case 1: return {{ranger(4, 6, 200)}, {}, {}};
    case 2:
      return {{ranger(-4, 6, 160), patrol(P, 60, 10, 0), patrol(P, 64, 34, 0)},
              {route({{60, 0, 5}, {66, 0, 22}, {62, 0, 40}})},
              {}};
    case 3:
      return {{patrol(P, -66, 10, 0), guard(P, 48, 18, 250), guard(P, 52, 24, 230), guide(-3, 8, {{-4, 0, 22}, {2, 0, 34}})},
              {route({{-66, 0, 5}, {-72, 0, 25}, {-68, 0, 45}})},
              {}};
    case 4:
      return {{ranger(3, 5, 190), patrol(P, -55, 20, 0), patrol(P, -58, 40, 0), guard(P, 58, 30, 260)},
              {route({{-55, 0, 15}, {-60, 0, 35}, {-52, 0, 55}})},
              {}};
    case 5:
      return {{hunter(P, 70, -30), guard(P, -58, 0, 90), guard(P, -62, 6, 100)}, {}, {}};
    case 6:
      return {{ranger(4, 6, 200), guard(P, 45, 25, 250), guard(P, -45, 10, 100)},
              {route({{50, 0, 35}, {60, 0, 55}, {48, 0, 80}}), route({{-55, 0, 60}, {-60, 0, 40}})},
              {{P, {55, 0, 30}, 0, false, 3, 8, 4.0f}, {P, {-60, 0, 70}, -1, true, 2, 9, 6.0f}}};
    case 7:
      return {{ranger(4, 6, 200), guard(P, 40, 20, 250)},
              {route({{50, 0, 25}, {62, 0, 45}, {50, 0, 50}}), route({{-45, 0, 30}, {-60, 0, 15}})},
              {{P, {55, 0, 30}, 0, false, 3, 10, 4.0f}, {P, {-50, 0, 25}, 1, false, 2, 5, 5.0f},
               {P, {-70, 0, 40}, -1, true, 1, 8, 6.0f}}};
    case 8:
      return {{guard(B, -60, -30, 60), guard(B, -64, -24, 80), patrol(B, -58, -40, 0), patrol(B, -66, -36, 0),
               patrol(P, 60, -30, 1), guard(P, 64, -20, 270)},
              {route({{-58, 0, -45}, {-40, 0, -50}, {-30, 0, -30}}), route({{60, 0, -35}, {50, 0, -15}})},
              {}};
    case 9:
      return {{ranger(-4, 6, 160), patrol(B, 60, 30, 0), patrol(B, 64, 40, 0), guard(B, 66, 20, 250)},
              {route({{58, 0, 25}, {70, 0, 45}, {60, 0, 60}})},
              {}};
    default: return {};
  }
}

std::array<LevelContent, kLevelCount> withNpcs(std::array<LevelContent, kLevelCount> table) {
  for (int i = 0; i < kLevelCount; ++i) table[static_cast<size_t>(i)].npcs = levelNpcs(i);
  return table;
}

// The surroundings, level by level: the weapon pickups come in the order of play (weapon 2 on
// level 1 up to weapon 5 on level 7), each a few steps ahead of the spawn point; the first level
// leads the hunter on with a checkpoint chain; the river bend has its jeep track along the west
// bank, crossed by a game warden it stops for; the tall grass has a warden walking his round; wind pumps turn on
// the grove and the lake shore; the deep part of every water lies clear of the hippos and the prey.
std::array<LevelContent, kLevelCount> withSurroundings(std::array<LevelContent, kLevelCount> levels) {
  levels[0].surroundings.checkpoints = {{-5, 0, 8}, {-12, 0, 14}, {-18, 0, 21}};

  levels[1].surroundings.weapons = {{2, {-3, 0, 7}}};
  levels[1].surroundings.windPumps = {{-18, 0, 12}};

  Surroundings& river = levels[2].surroundings;
  river.jeepLoop = {{-65, 0, 48}, {-30, 0, 48}, {-30, 0, 60}, {-65, 0, 60}};
  river.wardenLoop = {{-48, 0, 40}, {-48, 0, 56}};
  river.deepWater = ContentBox{{50, 0, 75}, {24, kDeepWaterBed, 12}};

  levels[3].surroundings.weapons = {{3, {3, 0, 8}}};

  levels[4].surroundings.wardenLoop = {{25, 0, -5}, {45, 0, -5}, {45, 0, 15}, {25, 0, 15}};

  levels[5].surroundings.weapons = {{4, {3, 0, 8}}};
  levels[5].surroundings.deepWater = ContentBox{{-32, 0, 82}, {16, kDeepWaterBed, 16}};

  levels[7].surroundings.weapons = {{5, {-3, 0, 8}}};

  levels[8].surroundings.windPumps = {{20, 0, -20}};
  levels[8].surroundings.deepWater = ContentBox{{55, 0, 102}, {24, kDeepWaterBed, 24}};
  return levels;
}

constexpr Color kGoldenGrass{0.74f, 0.64f, 0.36f, 1};
constexpr Color kGreenGrass{0.45f, 0.58f, 0.28f, 1};
constexpr Color kDryEarth{0.70f, 0.52f, 0.34f, 1};
constexpr Color kMarshGrass{0.38f, 0.52f, 0.30f, 1};
}  // namespace

// Rises become hills of the terrain, the steeper ones too steep to climb, which the animals keep
// round and the player shoots past; water lies in a bed between low banks; the escarpment's
// shelves make one long ramp an animal or the player walks up. Harder with the index: more animals to kill (the counters' targets run 2 to 16), less cover,
// more lions and hippos, and the prey further out. The player starts at the origin facing +z.
// Every level keeps at least two huntable animals at the start, and its lion ring has two
// points more than its animal target: the replacement for kill k goes to point k + 1, so the
// level's counted kills never run past the ring. The wave takes points 0 to 3, so the first two
// replacements come at the wave's points 2 and 3 and the later ones each at a point of its own;
// rings lie behind or beside the spawn point, clear of the water and of the prey, at least 35
// units away (a lion notices the player from 25), so lions come to a hunter one or two at a
// time, and nearer on the last levels. Kinds are the animal package's: Deer, Zebra, Wildebeest,
// Impala, Buffalo, Lion, Hippo. Each entry's last two fields, its NPCs and its surroundings, are
// filled in from their own tables above.
const std::array<LevelContent, kLevelCount>& LevelContentTable() {
  static const std::array<LevelContent, kLevelCount> table = withSurroundings(withNpcs({{
      {"Grass plain",
       {plain()},
       {bush(12, 20), bush(-15, 25), bush(30, -10), bush(-6, 40), tree(-30, -20), tree(25, 35), tree(-20, 55)},
       std::nullopt,
       {{"Deer", 4, {0, 0, 35}, 12}, {"Impala", 2, {-30, 0, 45}, 8}},
       {},
       {{10, 0.5f, 10}, {-20, 0.5f, 30}},
       {{0, 0, -80}, 30, 4},
       3.0f,
       false,
       false,
       kGoldenGrass,
       11,
       {{{0, 8}, {5, 30}, {-3, 60}, {4, 110}}, {{5, 30}, {-35, 48}}},
       {},
       {}},
      {"Acacia grove",
       {plain(), mound(-45, 70, 40, 2)},
       {tree(10, 30), tree(-12, 34), tree(18, 50), tree(-25, 55), tree(4, 62), bush(-8, 20), bush(22, 24)},
       std::nullopt,
       {{"Impala", 4, {0, 0, 45}, 15}, {"Zebra", 2, {25, 0, 60}, 6}},
       {},
       {{15, 0.5f, 15}, {-15, 0.5f, 40}, {30, 0.5f, 55}},
       {{-60, 0, -60}, 30, 6},
       3.0f,
       false,
       false,
       kGreenGrass,
       23,
       {{{0, 8}, {-6, 35}, {2, 70}, {-10, 120}}},
       {},
       {}},
      {"River bend",
       {plain()},
       {bush(-10, 15), bush(14, 18), tree(-35, 40), rock(20, 45, 3)},
       pool(0, 75, 160, 20, 0.6f),
       {{"Zebra", 5, {0, 0, 40}, 15}, {"Deer", 2, {-35, 0, 30}, 8}},
       {{"Hippo", 2, {0, 0, 75}, 8}},
       {{5, 0.5f, 25}, {-25, 0.5f, 50}, {35, 0.5f, 50}},
       {{-80, 0, 0}, 30, 8},
       3.0f,
       false,
       false,
       kGreenGrass,
       37,
       {{{0, 8}, {8, 30}, {4, 52}, {40, 58}, {90, 50}}},
       {},
       {}},
      {"Rocky hills",
       {plain(), mound(-40, 40, 30, 6), mound(35, 60, 26, 8), mound(0, 90, 40, 5)},
       {rock(-10, 30, 4), rock(15, 38, 3), rock(-25, 60, 5), bush(8, 55)},
       std::nullopt,
       {{"Zebra", 4, {0, 0, 50}, 16}, {"Wildebeest", 3, {-15, 0, 62}, 6}, {"Lion", 1, {30, 0, 85}, 4}},
       {},
       {{-20, 0.5f, 40}, {18, 0.5f, 60}, {0, 0.5f, 30}},
       {{60, 0, -60}, 35, 10},
       3.0f,
       false,
       false,
       kGoldenGrass,
       41,
       {{{0, 8}, {-8, 35}, {10, 70}, {-4, 120}}},
       {},
       {}},
      {"Tall grass",
       {plain(), {{0, 0.75f, 110}, {160, 1.5f, 12}}},
       {bush(-5, 25), bush(6, 28), bush(-14, 40), bush(16, 44), bush(0, 55), bush(-22, 62), bush(24, 66),
        bush(10, 75)},
       std::nullopt,
       {{"Buffalo", 4, {0, 0, 60}, 18}, {"Zebra", 3, {-30, 0, 45}, 10}, {"Lion", 2, {30, 0, 75}, 6}},
       {},
       {{0, 0.5f, 35}, {-30, 0.5f, 70}, {35, 0.5f, 40}},
       {{0, 0, -80}, 35, 12},
       3.0f,
       false,
       false,
       kGoldenGrass,
       53,
       {{{0, 8}, {-2, 50}, {8, 100}}, {{-2, 50}, {-40, 60}}},
       {},
       {}},
      {"Marsh",
       {plain(), mound(-30, 30, 24, 0.3f), mound(30, 45, 24, 0.3f)},
       {tree(-20, 20), bush(12, 22), bush(-35, 50)},
       pool(0, 80, 100, 30, 0.8f),
       {{"Deer", 4, {-30, 0, 30}, 10}, {"Impala", 4, {40, 0, 15}, 8}, {"Buffalo", 3, {30, 0, 45}, 10}, {"Lion", 2, {0, 0, 120}, 8}},
       {{"Hippo", 3, {0, 0, 80}, 10}},
       {{-30, 0.5f, 30}, {30, 0.5f, 45}, {0, 0.5f, 120}},
       {{0, 0, -75}, 30, 14},
       3.0f,
       false,
       false,
       kMarshGrass,
       67,
       {{{0, 8}, {-20, 25}, {-45, 40}}, {{0, 8}, {25, 30}, {45, 20}}},
       {},
       {}},
      {"Dry riverbed",
       {plain(), mound(-25, 60, 20, 7), mound(25, 60, 20, 7), mound(-25, 100, 20, 7), mound(25, 100, 20, 7)},
       {rock(0, 45, 3), rock(-6, 80, 4), bush(8, 110)},
       std::nullopt,
       {{"Impala", 5, {0, 0, 80}, 10}, {"Wildebeest", 3, {-40, 0, 30}, 10}, {"Lion", 3, {0, 0, 120}, 8}},
       {},
       {{0, 0.5f, 60}, {-10, 0.5f, 60}, {10, 0.5f, 100}},
       {{-80, 0, -55}, 45, 16},
       3.0f,
       true,
       false,
       kDryEarth,
       71,
       {{{0, 8}, {0, 60}, {2, 130}}},
       {},
       {}},
      {"Escarpment",
       with(plain(), escarpment(60, 170, 4)),
       {rock(-20, 60, 3), rock(25, 95, 4), tree(-40, 140)},
       std::nullopt,
       {{"Zebra", 5, {0, 0, 38}, 14}, {"Buffalo", 4, {-30, 4, 110}, 10}, {"Lion", 2, {30, 4, 140}, 8}},
       {},
       {{0, 0.5f, 40}, {-30, 0.5f, 110}, {30, 0.5f, 140}},
       {{80, 0, -60}, 50, 18},
       3.0f,
       true,
       false,
       kDryEarth,
       83,
       {{{0, 8}, {5, 40}, {-10, 80}, {-25, 110}, {-20, 160}}},
       {},
       {}},
      {"Lake shore",
       {plain()},
       {tree(-40, 30), bush(35, 25)},
       pool(0, 100, 160, 40, 1.0f),
       {{"Zebra", 4, {-30, 0, 40}, 10}, {"Impala", 3, {0, 0, 30}, 6}, {"Wildebeest", 3, {30, 0, 40}, 10}, {"Lion", 2, {-50, 0, 20}, 6}, {"Lion", 2, {50, 0, 20}, 6}},
       {{"Hippo", 4, {0, 0, 100}, 15}},
       {{-35, 0.5f, 25}, {40, 0.5f, 50}},
       {{0, 0, -90}, 40, 16},
       3.0f,
       false,
       false,
       kGreenGrass,
       97,
       {{{0, 8}, {-30, 40}, {-70, 55}}, {{0, 8}, {30, 45}, {70, 55}}},
       {},
       {}},
      {"Lion country",
       {plain(), mound(5, 40, 14, 3)},
       {rock(20, 64, 3), rock(-12, 40, 2)},
       std::nullopt,
       {{"Buffalo", 3, {-35, 0, 60}, 10}, {"Zebra", 3, {35, 0, 55}, 10}, {"Impala", 3, {-20, 0, 30}, 6}, {"Lion", 2, {0, 0, 80}, 6}, {"Lion", 2, {-60, 0, 100}, 6}, {"Lion", 2, {60, 0, 100}, 6}},
       {},
       {{0, 0.5f, 30}},
       {{0, 0, -85}, 45, 17},
       2.0f,
       false,
       false,
       kDryEarth,
       101,
       {{{0, 8}, {-15, 40}, {0, 80}, {40, 110}}},
       {},
       {}},
  }}));
  return table;
}

}  // namespace sh
