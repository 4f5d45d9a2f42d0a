#pragma once
// A level's ground as a height field: gently rolling ground from the level's seed, with the level
// table's rises (hills, banks), shelves (the escarpment's flight) and water beds blended in, and
// flat ground round the spawn point. The collision world and the navigation bake take its
// triangles; the renderer draws the same triangles in chunks, coloured by height and slope, with
// the level's dirt tracks. Heights between the grid points follow the triangles, so what stands on
// heightAt stands on what the player walks on.
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

struct LevelContent;

class Terrain {
 public:
  // The height field over the level's plain (its first ground piece).
  explicit Terrain(const LevelContent& level);

  float heightAt(float x, float z) const;
  Vec3 normalAt(float x, float z) const;
  // The lowest ground under a rectangle of half extents (hx, hz) round (x, z), for things that
  // must not float on a slope.
  float lowestUnder(float x, float z, float hx, float hz) const;
  bool contains(float x, float z) const;
  // The colour of the ground at (x, z), as drawn (the grass takes its hue from it).
  Color groundColour(float x, float z) const;
  // How far (x, z) lies from the nearest dirt track and from the water's footprint (0 inside);
  // infinite where the level has none.
  float distanceToTrack(float x, float z) const;
  float distanceToWater(float x, float z) const;
  // The area a drawn chunk covers, from lo to hi in (x, z).
  void chunkArea(int column, int row, Vec2& lo, Vec2& hi) const;

  // The triangles for the collision world and the navigation bake, in world space.
  const std::shared_ptr<const TriangleMesh>& collisionMesh() const { return collision_; }
  // Chunks for drawing: a grid of chunkColumns() x chunkRows(); each mesh is built when asked.
  int chunkColumns() const;
  int chunkRows() const;
  MeshPtr chunkMesh(int column, int row) const;

  // The land round the plain, rising into low hills that ring it: it meets the plain's edge
  // without a seam, holds the player up (it is not baked: nothing of the hunt goes there) and is
  // drawn in one mesh.
  const std::shared_ptr<const TriangleMesh>& surroundCollision() const { return surround_; }
  MeshPtr surroundMesh() const;

  static constexpr float kCell = 2.0f;        // metres between grid points
  static constexpr int kChunkCells = 32;      // cells along a drawn chunk's side

 private:
  float gridHeight(int i, int j) const { return heights_[static_cast<size_t>(j) * static_cast<size_t>(columns_) + static_cast<size_t>(i)]; }
  Color colourAt(float x, float z, float height, const Vec3& normal) const;

  const LevelContent* level_;
  Vec2 origin_{0};
  int columns_ = 0, rows_ = 0;  // grid points along x and z
  std::vector<float> heights_;
  std::shared_ptr<const TriangleMesh> collision_;
  std::shared_ptr<const TriangleMesh> surround_;
  std::vector<Vec2> surroundPoints_;  // ring by ring, from the plain's edge outwards
  int surroundRing_ = 0;              // points in a ring
};

// The terrain of a level of the content table, made once per run (by any thread: one that asks
// while another makes it waits for it); other content gets a terrain made afresh, kept until the
// next call, on the main thread only.
const Terrain& TerrainOf(const LevelContent& level);
// Makes the terrains of every level of the table, and their collision trees, on a thread of its
// own, level `first` first and then on round, and returns at once: a level start then finds its
// ground made (a window does this, so that no frame waits for it).
void MakeLevelTerrainsAhead(int first);

}  // namespace sh
