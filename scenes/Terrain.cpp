#include "scenes/Terrain.h"

#include <glm/gtc/noise.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <iterator>
#include <mutex>

#include "scenes/LevelContent.h"

namespace sh {

namespace {

float smooth(float edge0, float edge1, float x) {
  float t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }
Vec2 halfOf(const ContentBox& b) { return {b.size.x * 0.5f, b.size.z * 0.5f}; }
float topOf(const ContentBox& b) { return b.centre.y + b.size.y * 0.5f; }

// How far p lies outside the box's footprint (0 inside), and how far inside from its edge (0 outside).
float outside(const ContentBox& b, Vec2 p) { return glm::length(glm::max(glm::abs(p - flat(b.centre)) - halfOf(b), Vec2(0))); }
float inside(const ContentBox& b, Vec2 p) {
  Vec2 d = halfOf(b) - glm::abs(p - flat(b.centre));
  return std::max(std::min(d.x, d.y), 0.0f);
}

// Where the level's noise is read: far apart for different seeds, the same for the same seed.
Vec2 noiseOffset(unsigned seed) {
  std::uint32_t h = seed * 2654435761u + 0x9e3779b9u;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  return {static_cast<float>(h % 1000u) * 1.37f, static_cast<float>((h / 1000u) % 1000u) * 1.91f};
}

// Gentle swells of up to about 1.4 m: never below the plain, so nothing new lies under a level's water.
float rolling(Vec2 p, Vec2 o) {
  float n = 0.55f * glm::simplex(p / 90.0f + o) + 0.3f * glm::simplex(p / 37.0f + o * 1.7f) +
            0.15f * glm::simplex(p / 14.0f + o * 2.3f);
  return (n * 0.5f + 0.5f) * 1.4f;
}

// A rise of the table as a rounded hill: its top over the middle of the footprint, falling away
// to the footprint's edge and a little past it, roughened.
float hill(const ContentBox& b, Vec2 p, Vec2 o) {
  Vec2 d = glm::abs(p - flat(b.centre)) / glm::max(halfOf(b), Vec2(0.5f));
  float u = std::pow(std::pow(d.x, 4.0f) + std::pow(d.y, 4.0f), 0.25f);
  float shape = 1.0f - smooth(0.3f, 1.25f, u);
  if (shape <= 0.0f) return 0.0f;
  return topOf(b) * shape * (1.0f + 0.12f * glm::simplex(p / 6.0f + o * 3.1f));
}

// The bed of the water is the bottom of the table's water, so wading is as deep as the table says;
// its banks stand a little above the surface.
constexpr float kBankAbove = 0.3f;
// Flat ground round the spawn point (the origin): the player starts on it whatever the level.
constexpr float kSpawnFlat = 6.0f, kSpawnBlend = 16.0f;

float heightOf(const LevelContent& level, Vec2 p, Vec2 o) {
  float h = rolling(p, o);
  float shelfSwell = -1.0f;  // the shelves' own swell, read once and only where there are shelves
  for (size_t i = 1; i < level.ground.size(); ++i) {
    const ContentBox& b = level.ground[i];
    if (b.shelf) {
      // A shelf of the escarpment: flat on top, its edge a ramp into the next.
      if (shelfSwell < 0) shelfSwell = 0.2f * rolling(p, o * 1.3f);
      float blend = std::max(3.0f, topOf(b) * 1.2f);
      h = std::max(h, topOf(b) * (1.0f - smooth(0.0f, blend, outside(b, p))) + shelfSwell);
    } else {
      h += hill(b, p, o);
    }
  }
  if (level.water) {
    const ContentBox& w = *level.water;
    float bank = topOf(w) + kBankAbove;
    float out = outside(w, p);
    if (out > 0)
      h = glm::mix(std::max(h, bank), h, smooth(0.0f, 10.0f, out));
    else
      h = glm::mix(bank, w.centre.y - w.size.y * 0.5f, smooth(0.0f, 5.0f, inside(w, p)));
  }
  // The deep part of the water: a steep drop within its footprint to a bed far below the surface.
  if (const std::optional<ContentBox>& deep = level.surroundings.deepWater)
    h = glm::mix(h, -kDeepWaterBed, smooth(0.0f, 3.0f, inside(*deep, p)));
  return glm::mix(0.0f, h, smooth(kSpawnFlat, kSpawnBlend, glm::length(p)));
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = glm::dot(ab, ab) > 0 ? clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab)) : 0.0f;
  return glm::length(p - (a + ab * t));
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
Color scaled(const Color& c, float r, float g, float b) {
  return {std::min(c.r * r, 1.0f), std::min(c.g * g, 1.0f), std::min(c.b * b, 1.0f), 1};
}

}  // namespace

Terrain::Terrain(const LevelContent& level) : level_(&level) {
  const ContentBox& plain = level.ground.empty() ? ContentBox{{0, -0.5f, 0}, {200, 1, 200}} : level.ground[0];
  Vec2 half = glm::max(halfOf(plain), Vec2(kCell));
  origin_ = flat(plain.centre) - half;
  columns_ = static_cast<int>(std::ceil(half.x * 2.0f / kCell)) + 1;
  rows_ = static_cast<int>(std::ceil(half.y * 2.0f / kCell)) + 1;
  Vec2 o = noiseOffset(level.seed);
  heights_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices.reserve(heights_.size());
  for (int j = 0; j < rows_; ++j)
    for (int i = 0; i < columns_; ++i) {
      Vec2 p = origin_ + Vec2(static_cast<float>(i), static_cast<float>(j)) * kCell;
      float h = heightOf(level, p, o);
      heights_[static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i)] = h;
      mesh->vertices.emplace_back(p.x, h, p.y);
    }
  // Each cell as two triangles split along the same diagonal as heightAt, facing up.
  mesh->indices.reserve(static_cast<size_t>(columns_ - 1) * static_cast<size_t>(rows_ - 1) * 6);
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * columns_ + i); };
  for (int j = 0; j + 1 < rows_; ++j)
    for (int i = 0; i + 1 < columns_; ++i)
      mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
  mesh->grid = TriangleMesh::Grid{columns_, rows_, kCell, origin_};  // collided with as a height field
  collision_ = std::move(mesh);

  // The plain's edge as a loop of its grid points, then rings further out.
  std::vector<std::pair<int, int>> loop;
  for (int i = 0; i < columns_ - 1; ++i) loop.emplace_back(i, 0);
  for (int j = 0; j < rows_ - 1; ++j) loop.emplace_back(columns_ - 1, j);
  for (int i = columns_ - 1; i > 0; --i) loop.emplace_back(i, rows_ - 1);
  for (int j = rows_ - 1; j > 0; --j) loop.emplace_back(0, j);
  surroundRing_ = static_cast<int>(loop.size());
  Vec2 centre = origin_ + Vec2(static_cast<float>(columns_ - 1), static_cast<float>(rows_ - 1)) * (kCell * 0.5f);
  Vec2 halfSize = Vec2(static_cast<float>(columns_ - 1), static_cast<float>(rows_ - 1)) * (kCell * 0.5f);
  const float rings[] = {0, 6, 16, 34, 70, 130, 230, 380};
  auto surround = std::make_shared<TriangleMesh>();
  for (float out : rings)
    for (auto [i, j] : loop) {
      Vec2 edge = origin_ + Vec2(static_cast<float>(i), static_cast<float>(j)) * kCell;
      // Outwards from the nearest side; round the corners, along the diagonal.
      Vec2 rel = (edge - centre) / halfSize;
      Vec2 dir(std::fabs(rel.x) > 0.999f ? glm::sign(rel.x) : 0.0f, std::fabs(rel.y) > 0.999f ? glm::sign(rel.y) : 0.0f);
      Vec2 p = edge + glm::normalize(dir) * out;
      float h = out == 0 ? gridHeight(i, j)
                         : gridHeight(i, j) * (1.0f - smooth(0.0f, 30.0f, out)) +
                               rolling(p, o) + 16.0f * smooth(8.0f, 260.0f, out) * (0.55f + 0.45f * glm::simplex(p / 90.0f + o));
      surroundPoints_.push_back(p);
      surround->vertices.emplace_back(p.x, h, p.y);
    }
  auto n = static_cast<std::uint32_t>(surroundRing_);
  for (std::uint32_t r = 0; r + 1 < std::size(rings); ++r)
    for (std::uint32_t k = 0; k < n; ++k) {
      std::uint32_t a = r * n + k, b = r * n + (k + 1) % n, c = a + n, d = b + n;
      surround->indices.insert(surround->indices.end(), {a, b, c, b, d, c});
    }
  surround_ = std::move(surround);
}

MeshPtr Terrain::surroundMesh() const {
  auto mesh = std::make_shared<Mesh>();
  const Color far{0.62f, 0.56f, 0.42f, 1};
  for (size_t k = 0; k < surround_->vertices.size(); ++k) {
    const Vec3& v = surround_->vertices[k];
    Vec2 p = surroundPoints_[k];
    float ring = static_cast<float>(k / static_cast<size_t>(surroundRing_));
    Color c = mix(groundColour(p.x, p.y), far, std::min(ring * 0.2f, 0.7f));
    mesh->add(v, vec::up, {v.x / 4.0f, v.z / 4.0f}, c);
  }
  mesh->indices = surround_->indices;
  mesh->computeNormals();
  return mesh;
}

bool Terrain::contains(float x, float z) const {
  return x >= origin_.x && z >= origin_.y && x <= origin_.x + static_cast<float>(columns_ - 1) * kCell &&
         z <= origin_.y + static_cast<float>(rows_ - 1) * kCell;
}

float Terrain::heightAt(float x, float z) const {
  if (!std::isfinite(x) || !std::isfinite(z)) return 0.0f;
  float fx = std::clamp((x - origin_.x) / kCell, 0.0f, static_cast<float>(columns_ - 1));
  float fz = std::clamp((z - origin_.y) / kCell, 0.0f, static_cast<float>(rows_ - 1));
  int i = std::min(static_cast<int>(fx), columns_ - 2), j = std::min(static_cast<int>(fz), rows_ - 2);
  float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
  float h00 = gridHeight(i, j), h10 = gridHeight(i + 1, j), h01 = gridHeight(i, j + 1), h11 = gridHeight(i + 1, j + 1);
  if (tx + tz <= 1.0f) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
  return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

Vec3 Terrain::normalAt(float x, float z) const {
  float dx = heightAt(x + kCell, z) - heightAt(x - kCell, z);
  float dz = heightAt(x, z + kCell) - heightAt(x, z - kCell);
  return glm::normalize(Vec3(-dx, 2.0f * kCell, -dz));
}

float Terrain::lowestUnder(float x, float z, float hx, float hz) const {
  float lowest = heightAt(x, z);
  for (float sx : {-1.0f, 0.0f, 1.0f})
    for (float sz : {-1.0f, 0.0f, 1.0f}) lowest = std::min(lowest, heightAt(x + sx * hx, z + sz * hz));
  return lowest;
}

float Terrain::distanceToTrack(float x, float z) const {
  float track = INFINITY;
  for (const auto& line : level_->tracks)
    for (size_t k = 0; k + 1 < line.size(); ++k) track = std::min(track, segmentDistance({x, z}, line[k], line[k + 1]));
  return track;
}

float Terrain::distanceToWater(float x, float z) const {
  return level_->water ? outside(*level_->water, {x, z}) : INFINITY;
}

Color Terrain::groundColour(float x, float z) const { return colourAt(x, z, heightAt(x, z), normalAt(x, z)); }

void Terrain::chunkArea(int column, int row, Vec2& lo, Vec2& hi) const {
  int i0 = column * kChunkCells, j0 = row * kChunkCells;
  int i1 = std::min(i0 + kChunkCells, columns_ - 1), j1 = std::min(j0 + kChunkCells, rows_ - 1);
  lo = origin_ + Vec2(static_cast<float>(i0), static_cast<float>(j0)) * kCell;
  hi = origin_ + Vec2(static_cast<float>(i1), static_cast<float>(j1)) * kCell;
}

int Terrain::chunkColumns() const { return (columns_ - 2) / kChunkCells + 1; }
int Terrain::chunkRows() const { return (rows_ - 2) / kChunkCells + 1; }

Color Terrain::colourAt(float x, float z, float height, const Vec3& normal) const {
  const LevelContent& level = *level_;
  Vec2 p(x, z), o = noiseOffset(level.seed) + Vec2(311.0f, 97.0f);
  Color lush = scaled(level.grass, 0.92f, 0.97f, 0.9f), dry = scaled(level.grass, 1.12f, 1.02f, 0.78f);
  const Color earth{0.56f, 0.43f, 0.31f, 1}, rock{0.53f, 0.51f, 0.48f, 1}, mud{0.36f, 0.31f, 0.23f, 1};
  float patches = glm::simplex(p / 23.0f + o), grain = glm::simplex(p / 4.3f + o * 2.0f);
  Color c = mix(lush, dry, smooth(-0.5f, 0.6f, patches));
  float slope = 1.0f - normal.y;
  c = mix(c, earth, smooth(0.1f, 0.26f, slope + grain * 0.03f));
  c = mix(c, rock, smooth(0.28f, 0.45f, slope + grain * 0.04f));
  c = mix(c, dry, smooth(2.5f, 7.0f, height) * 0.35f);
  float track = distanceToTrack(x, z);
  c = mix(c, scaled(earth, 1.08f, 1.05f, 1.0f), 1.0f - smooth(0.9f, 2.0f, track + grain * 0.5f));
  if (level.water) {
    float wet = smooth(topOf(*level.water) + 0.25f, topOf(*level.water) - 0.2f, height);
    c = mix(c, mud, wet * (1.0f - smooth(0.0f, 3.0f, outside(*level.water, p))));
  }
  float shade = 1.0f + 0.05f * grain;
  return scaled(c, shade, shade, shade);
}

MeshPtr Terrain::chunkMesh(int column, int row) const {
  auto mesh = std::make_shared<Mesh>();
  int i0 = column * kChunkCells, j0 = row * kChunkCells;
  int i1 = std::min(i0 + kChunkCells, columns_ - 1), j1 = std::min(j0 + kChunkCells, rows_ - 1);
  if (i0 >= i1 || j0 >= j1) return mesh;
  int width = i1 - i0 + 1;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      float x = origin_.x + static_cast<float>(i) * kCell, z = origin_.y + static_cast<float>(j) * kCell;
      float h = gridHeight(i, j);
      Vec3 n = normalAt(x, z);
      // The detail texture repeats every four metres.
      mesh->add({x, h, z}, n, {x / 4.0f, z / 4.0f}, colourAt(x, z, h, n));
    }
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>((j - j0) * width + (i - i0)); };
  for (int j = j0; j < j1; ++j)
    for (int i = i0; i < i1; ++i) {
      mesh->triangle(at(i, j), at(i, j + 1), at(i + 1, j));
      mesh->triangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
    }
  return mesh;
}

namespace {

// The terrains of the content table's levels, each made once a run by whichever thread asks for
// it first (the others wait for it).
struct TableTerrains {
  std::array<std::once_flag, kLevelCount> once;
  std::array<std::unique_ptr<Terrain>, kLevelCount> made;
  std::atomic<bool> stop{false};
  std::future<void> ahead;  // the terrains being made ahead

  ~TableTerrains() {
    stop = true;
    if (ahead.valid()) ahead.wait();
  }
  const Terrain& of(const LevelContent& level, size_t index) {
    std::call_once(once[index], [&] { made[index] = std::make_unique<Terrain>(level); });
    return *made[index];
  }
};

TableTerrains& tableTerrains() {
  static TableTerrains t;
  return t;
}

}  // namespace

const Terrain& TerrainOf(const LevelContent& level) {
  const auto& table = LevelContentTable();
  if (&level >= table.data() && &level < table.data() + table.size())
    return tableTerrains().of(level, static_cast<size_t>(&level - table.data()));
  static std::unique_ptr<Terrain> other;  // content of a test's own: made afresh each time
  other = std::make_unique<Terrain>(level);
  return *other;
}

void MakeLevelTerrainsAhead(int first) {
  const auto& table = LevelContentTable();  // made before the terrains, so it outlasts them
  TableTerrains& t = tableTerrains();
  if (t.ahead.valid()) return;
  const int count = static_cast<int>(table.size());
  const int start = first >= 0 && first < count ? first : 0;
  t.ahead = std::async(std::launch::async, [&t, &table, start, count] {
    for (int k = 0; k < count && !t.stop; ++k) {
      const auto index = static_cast<size_t>((start + k) % count);
      const Terrain& terrain = t.of(table[index], index);
      // The ground's collision trees too, so that no level's first start builds them.
      PhysicsWorld::prepareMesh(terrain.collisionMesh());
      PhysicsWorld::prepareMesh(terrain.surroundCollision());
    }
  });
}

}  // namespace sh
