#include "scenes/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scenes/LevelContent.h"
#include "scenes/Vegetation.h"

using namespace sh;

namespace {

// Every grid point of the collision mesh is finite and within a sane band, every index in range,
// and every drawn chunk has triangles.
void expectSane(const Terrain& t, float lowest, float highest) {
  const TriangleMesh& m = *t.collisionMesh();
  ASSERT_GT(m.indices.size(), 3u);
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const Vec3& v : m.vertices) {
    ASSERT_TRUE(isFinite(v));
    ASSERT_GE(v.y, lowest);
    ASSERT_LE(v.y, highest);
  }
  for (int row = 0; row < t.chunkRows(); ++row)
    for (int column = 0; column < t.chunkColumns(); ++column) EXPECT_FALSE(t.chunkMesh(column, row)->empty());
  EXPECT_FLOAT_EQ(t.heightAt(NAN, 3), 0.0f);
}

}  // namespace

// The levels' ground: flat at the spawn point, never below the old plain outside the water (so no
// new water to drown in), the water's bed below its surface with banks above it round the edge,
// and cover reaching down to the ground under it.
TEST(Terrain, EveryLevelStandsOnSaneGround) {
  const auto& table = LevelContentTable();
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE(level);
    const LevelContent& c = table[static_cast<size_t>(level)];
    const Terrain& t = TerrainOf(c);
    // Nothing lower than the water's bed, or the bed of its deep part.
    float lowest = c.water ? c.water->centre.y - c.water->size.y * 0.5f : 0.0f;
    if (c.surroundings.deepWater) lowest = -kDeepWaterBed;
    expectSane(t, lowest - 0.01f, 12.0f);
    EXPECT_NEAR(t.heightAt(0, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(GroundHeight(c, {3, 0, -3}), 0.0f, 1e-4f);
    if (c.water) {
      float surface = *WaterSurface(c);
      const ContentBox& w = *c.water;
      EXPECT_LT(t.heightAt(w.centre.x, w.centre.z), surface);
      EXPECT_GT(t.heightAt(w.centre.x, w.centre.z + w.size.z * 0.5f + 0.5f), surface) << "a bank at the edge";
    }
    // The land round the plain meets its edge without a seam and rises away from it.
    const TriangleMesh& around = *t.surroundCollision();
    for (std::uint32_t i : around.indices) ASSERT_LT(i, around.vertices.size());
    for (size_t k = 0; k < 50; ++k) EXPECT_NEAR(around.vertices[k].y, t.heightAt(around.vertices[k].x, around.vertices[k].z), 1e-3f);
    EXPECT_GT(around.vertices.back().y, 3.0f);
    // Where the grid says, the triangles say: heights between points follow the mesh.
    const TriangleMesh& m = *t.collisionMesh();
    for (size_t k = 0; k < m.vertices.size(); k += 997) EXPECT_NEAR(t.heightAt(m.vertices[k].x, m.vertices[k].z), m.vertices[k].y, 1e-4f);
  }
}

// The levels' ground made ahead on a thread of its own is the ground made on the spot, and each
// level's is made once: the main thread asking meanwhile waits for it rather than making another.
TEST(Terrain, GroundMadeAheadIsTheSameAsGroundMadeOnTheSpot) {
  MakeLevelTerrainsAhead(4);
  const auto& table = LevelContentTable();
  for (int level : {4, 0, 9}) {
    SCOPED_TRACE(level);
    const LevelContent& c = table[static_cast<size_t>(level)];
    const Terrain& ahead = TerrainOf(c);
    EXPECT_EQ(&TerrainOf(c), &ahead);
    Terrain here(c);
    EXPECT_EQ(ahead.collisionMesh()->vertices, here.collisionMesh()->vertices);
    EXPECT_EQ(ahead.surroundCollision()->vertices, here.surroundCollision()->vertices);
  }
}

// Content the table might hold by mistake or on purpose: no rises, a water body larger than the
// ground, a seed of 0; the same seed always gives the same ground.
TEST(Terrain, OddContentStillMakesSaneGround) {
  LevelContent bare;
  bare.ground = {{{0, -0.5f, 0}, {60, 1, 60}}};
  bare.seed = 0;
  expectSane(Terrain(bare), 0.0f, 2.0f);

  LevelContent flooded = bare;
  flooded.water = ContentBox{{0, -0.5f, 0}, {500, 3, 500}};
  Terrain wet(flooded);
  expectSane(wet, -2.01f, 2.0f);  // down to the bed, the water's bottom
  EXPECT_NEAR(wet.heightAt(0, 0), 0.0f, 1e-4f) << "the spawn point stays where it is";

  LevelContent none;  // no ground at all
  expectSane(Terrain(none), 0.0f, 2.0f);

  LevelContent other = bare;
  other.seed = 12345;
  EXPECT_EQ(Terrain(bare).heightAt(17, 23), Terrain(bare).heightAt(17, 23));
  EXPECT_NE(Terrain(bare).heightAt(17, 23), Terrain(other).heightAt(17, 23));
  EXPECT_FALSE(GrassInstances(bare, Terrain(bare), 0, 0).empty());
}

// A rock stands on its box's floor: its flat foot a little below it and wide enough to sit on,
// whatever bumps its seed gives the underside (a rounded underside left rocks hanging in the air).
TEST(Vegetation, RocksSitOnAFlatFootSunkIntoTheGround) {
  for (unsigned seed : {0u, 1u, 7u, 3002u, 5000u, 9001u})
    for (float size : {2.0f, 3.0f, 5.0f}) {
      MeshPtr rock = RockMesh(seed, Vec3(size));
      float low = INFINITY, high = -INFINITY, footWidth = 0.0f;
      for (const Vec3& p : rock->positions) low = std::min(low, p.y), high = std::max(high, p.y);
      for (const Vec3& p : rock->positions)
        if (p.y < low + 0.01f) footWidth = std::max(footWidth, 2.0f * std::hypot(p.x, p.z));
      EXPECT_NEAR(low, -size * 0.5f - 0.15f, 0.01f) << "seed " << seed << ", size " << size;
      EXPECT_GT(footWidth, size * 0.4f) << "seed " << seed << ", size " << size;
      EXPECT_LT(high, size * 0.5f * 1.4f) << "seed " << seed << ", size " << size;
    }
}
