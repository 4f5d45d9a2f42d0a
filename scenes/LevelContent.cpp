#include "scenes/LevelContent.h"

namespace sh {

bool IsPenaltyKind(const std::string& kind) { return kind == "Hippo"; }

float AnimalHitPoints(const std::string& kind) {
  if (kind == "Buffalo" || kind == "Hippo") return 250.0f;
  if (kind == "Lion" || kind == "Giraffe") return 180.0f;
  if (kind == "Warthog") return 80.0f;
  return 100.0f;
}

std::optional<float> WaterSurface(const LevelContent& level) {
  if (!level.water) return std::nullopt;
  return level.water->centre.y + level.water->size.y * 0.5f;
}

namespace {
// Ground at height 0: a flat slab whose top is y = 0.
ContentBox plain(float size) { return {{0, -0.5f, 0}, {size, 1, size}}; }
ContentBox mound(float x, float z, float width, float height) {
  return {{x, height * 0.5f, z}, {width, height, width}};
}
ContentBox rock(float x, float z, float size) { return {{x, size * 0.5f, z}, {size, size, size}}; }
ContentBox bush(float x, float z) { return {{x, 0.6f, z}, {2.0f, 1.2f, 2.0f}}; }
ContentBox tree(float x, float z) { return {{x, 3.0f, z}, {1.0f, 6.0f, 1.0f}}; }
// A water body whose surface lies `surface` units above the ground.
ContentBox pool(float x, float z, float sizeX, float sizeZ, float surface) {
  return {{x, (surface - 2.0f) * 0.5f, z}, {sizeX, surface + 2.0f, sizeZ}};
}
}  // namespace

// Harder with the index: more animals to kill (the counters' targets run 2 to 16), less cover,
// more lions, hippos near the water, and shorter countdowns on the late levels. Every level
// keeps at least two huntable animals at the start, and its lion ring has two points more than
// its animal target so that every replacement lion has a point of its own.
const std::array<LevelContent, kLevelCount>& LevelContentTable() {
  static const std::array<LevelContent, kLevelCount> table = {{
      {"Grass plain",
       {plain(400)},
       {bush(12, 20), bush(-15, 25), bush(30, -10), tree(-30, -20), tree(25, 35)},
       std::nullopt,
       {{"Deer", 4, {0, 0, 35}, 12}, {"Zebra", 2, {-30, 0, 45}, 8}},
       {},
       {{10, 0.5f, 10}, {-20, 0.5f, 30}},
       {{0, 0, 40}, 30, 4},
       3.0f},
      {"Acacia grove",
       {plain(400)},
       {tree(10, 30), tree(-12, 34), tree(18, 50), tree(-25, 55), tree(4, 62), bush(-8, 20), bush(22, 24)},
       std::nullopt,
       {{"Deer", 4, {0, 0, 45}, 15}, {"Warthog", 2, {25, 0, 60}, 6}},
       {},
       {{15, 0.5f, 15}, {-15, 0.5f, 40}, {30, 0.5f, 55}},
       {{0, 0, 45}, 35, 6},
       3.0f},
      {"River bend",
       {plain(400)},
       {bush(-10, 15), bush(14, 18), tree(-35, 40), rock(20, 45, 3)},
       pool(0, 70, 160, 20, 0.6f),
       {{"Zebra", 5, {0, 0, 40}, 15}, {"Deer", 2, {-35, 0, 30}, 8}},
       {{"Hippo", 2, {0, 0, 72}, 12}},
       {{5, 0.5f, 25}, {-25, 0.5f, 50}, {35, 0.5f, 50}},
       {{0, 0, 40}, 35, 8},
       3.0f},
      {"Rocky hills",
       {plain(400), mound(-40, 40, 30, 6), mound(35, 60, 26, 8), mound(0, 90, 40, 5)},
       {rock(-10, 30, 4), rock(15, 38, 3), rock(-25, 60, 5), bush(8, 55)},
       std::nullopt,
       {{"Zebra", 4, {0, 0, 50}, 16}, {"Warthog", 3, {-20, 0, 70}, 8}, {"Lion", 1, {30, 0, 85}, 4}},
       {},
       {{-40, 6.5f, 40}, {35, 8.5f, 60}, {0, 0.5f, 30}},
       {{0, 0, 55}, 40, 10},
       3.0f},
      {"Tall grass",
       {plain(400)},
       {bush(-5, 25), bush(6, 28), bush(-14, 40), bush(16, 44), bush(0, 55), bush(-22, 62), bush(24, 66),
        bush(10, 75)},
       std::nullopt,
       {{"Buffalo", 4, {0, 0, 60}, 18}, {"Zebra", 3, {-30, 0, 45}, 10}, {"Lion", 2, {30, 0, 75}, 6}},
       {},
       {{0, 0.5f, 35}, {-30, 0.5f, 70}, {35, 0.5f, 40}},
       {{0, 0, 55}, 45, 12},
       3.0f},
      {"Marsh",
       {plain(400), mound(-30, 30, 24, 1.5f), mound(30, 45, 24, 1.5f)},
       {tree(-20, 20), bush(12, 22), bush(-35, 50)},
       pool(0, 60, 120, 60, 0.8f),
       {{"Deer", 4, {-30, 0, 30}, 10}, {"Buffalo", 3, {30, 0, 45}, 10}, {"Lion", 2, {0, 0, 100}, 8}},
       {{"Hippo", 3, {0, 0, 60}, 18}},
       {{-30, 2.0f, 30}, {30, 2.0f, 45}, {0, 0.5f, 100}},
       {{0, 0, 60}, 55, 14},
       3.0f},
      {"Dry riverbed",
       {plain(400), mound(-25, 60, 20, 7), mound(25, 60, 20, 7), mound(-25, 100, 20, 7), mound(25, 100, 20, 7)},
       {rock(0, 45, 3), rock(-6, 80, 4), bush(8, 110)},
       std::nullopt,
       {{"Warthog", 5, {0, 0, 80}, 10}, {"Giraffe", 3, {-40, 0, 30}, 10}, {"Lion", 3, {0, 0, 120}, 8}},
       {},
       {{0, 0.5f, 60}, {-25, 7.5f, 60}, {25, 7.5f, 100}},
       {{0, 0, 75}, 50, 16},
       3.0f,
       true},
      {"Escarpment",
       {plain(400), {{0, 2, 90}, {200, 4, 60}}, {{0, 5, 140}, {200, 10, 40}}},
       {rock(-20, 60, 3), rock(25, 95, 4), tree(-40, 140)},
       std::nullopt,
       {{"Zebra", 5, {0, 0, 45}, 16}, {"Buffalo", 4, {-30, 4, 95}, 10}, {"Lion", 3, {30, 10, 140}, 8}},
       {},
       {{0, 0.5f, 40}, {-30, 4.5f, 90}, {30, 10.5f, 140}},
       {{0, 0, 80}, 60, 18},
       3.0f,
       true},
      {"Lake shore",
       {plain(400)},
       {tree(-40, 30), bush(35, 25)},
       pool(0, 90, 200, 50, 1.0f),
       {{"Buffalo", 4, {-30, 0, 45}, 10}, {"Giraffe", 3, {30, 0, 40}, 10}, {"Lion", 4, {0, 0, 55}, 12}},
       {{"Hippo", 4, {0, 0, 88}, 25}},
       {{-35, 0.5f, 25}, {40, 0.5f, 50}},
       {{0, 0, 50}, 45, 16},
       3.0f},
      {"Lion country",
       {plain(400)},
       {rock(20, 50, 2)},
       std::nullopt,
       {{"Buffalo", 3, {-35, 0, 60}, 10}, {"Zebra", 3, {35, 0, 55}, 10}, {"Lion", 6, {0, 0, 80}, 15}},
       {},
       {{0, 0.5f, 30}},
       {{0, 0, 60}, 50, 17},
       2.0f},
  }};
  return table;
}

}  // namespace sh
