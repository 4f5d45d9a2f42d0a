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
// A water body whose surface lies `surface` units above the ground.
ContentBox pool(float x, float z, float sizeX, float sizeZ, float surface) {
  return {{x, (surface - 2.0f) * 0.5f, z}, {sizeX, surface + 2.0f, sizeZ}};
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
// Impala, Buffalo, Lion, Hippo.
const std::array<LevelContent, kLevelCount>& LevelContentTable() {
  static const std::array<LevelContent, kLevelCount> table = {{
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
       {{{0, 8}, {5, 30}, {-3, 60}, {4, 110}}, {{5, 30}, {-35, 48}}}},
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
       {{{0, 8}, {-6, 35}, {2, 70}, {-10, 120}}}},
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
       {{{0, 8}, {8, 30}, {4, 52}, {40, 58}, {90, 50}}}},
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
       {{{0, 8}, {-8, 35}, {10, 70}, {-4, 120}}}},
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
       {{{0, 8}, {-2, 50}, {8, 100}}, {{-2, 50}, {-40, 60}}}},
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
       {{{0, 8}, {-20, 25}, {-45, 40}}, {{0, 8}, {25, 30}, {45, 20}}}},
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
       {{{0, 8}, {0, 60}, {2, 130}}}},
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
       {{{0, 8}, {5, 40}, {-10, 80}, {-25, 110}, {-20, 160}}}},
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
       {{{0, 8}, {-30, 40}, {-70, 55}}, {{0, 8}, {30, 45}, {70, 55}}}},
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
       {{{0, 8}, {-15, 40}, {0, 80}, {40, 110}}}},
  }};
  return table;
}

}  // namespace sh
