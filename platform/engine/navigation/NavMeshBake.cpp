// Baking: Recast voxelises the walkable geometry tile by tile, the tiles built side by side on
// worker threads, and Detour takes the tiles. A bake of geometry and settings met before (a
// level's retry, a later visit, or a bake started ahead) takes the tiles kept from then.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/navigation/NavMeshWorldImpl.h"

namespace sh {

namespace {

struct HeightfieldFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContoursFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;

bool positive(float v) { return std::isfinite(v) && v > 0; }

unsigned nextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}

unsigned ilog2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

// A height on the mesh is looked up by testing a polygon's detail triangles in order until one
// holds the point: with the largest first, a point anywhere on the polygon is found after the
// fewest tests on average. (Which triangle holds a point does not depend on the order.)
void largestTrianglesFirst(rcPolyMeshDetail& detail) {
  struct Tri { unsigned char v[4]; float area; };
  std::vector<Tri> tris;
  for (int m = 0; m < detail.nmeshes; ++m) {
    const unsigned* mesh = &detail.meshes[m * 4];
    const float* verts = &detail.verts[mesh[0] * 3];
    unsigned char* first = &detail.tris[mesh[2] * 4];
    tris.clear();
    for (unsigned t = 0; t < mesh[3]; ++t) {
      Tri tri;
      std::memcpy(tri.v, first + t * 4, 4);
      const float *a = &verts[tri.v[0] * 3], *b = &verts[tri.v[1] * 3], *c = &verts[tri.v[2] * 3];
      tri.area = std::abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]));
      tris.push_back(tri);
    }
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& x, const Tri& y) { return x.area > y.area; });
    for (size_t t = 0; t < tris.size(); ++t) std::memcpy(first + t * 4, tris[t].v, 4);
  }
}

struct TileJob {
  rcContext* ctx;
  rcConfig base;
  const float* verts;
  int vertCount;
  const int* tris;  // the triangles that reach into the tile (with its border)
  int triCount;
  const NavBakeSettings* settings;
};

// One tile's Detour data, or null when the tile holds nothing walkable.
std::pair<unsigned char*, int> buildTile(const TileJob& job, int tx, int ty, const float* tileMin,
                                         const float* tileMax) {
  if (job.triCount == 0) return {nullptr, 0};
  rcConfig cfg = job.base;
  rcVcopy(cfg.bmin, tileMin);
  rcVcopy(cfg.bmax, tileMax);
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;

  std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(job.ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch))
    return {nullptr, 0};
  std::vector<unsigned char> areas(size_t(job.triCount), 0);
  rcMarkWalkableTriangles(job.ctx, cfg.walkableSlopeAngle, job.verts, job.vertCount, job.tris,
                          job.triCount, areas.data());
  if (!rcRasterizeTriangles(job.ctx, job.verts, job.vertCount, job.tris, areas.data(), job.triCount,
                            *solid, cfg.walkableClimb))
    return {nullptr, 0};
  rcFilterLowHangingWalkableObstacles(job.ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(job.ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(job.ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(job.ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return {nullptr, 0};
  solid.reset();
  if (!rcErodeWalkableArea(job.ctx, cfg.walkableRadius, *chf)) return {nullptr, 0};
  // Tiles split into layer regions quickly; one large tile needs the watershed's distance field,
  // or its regions take far longer.
  if (cfg.borderSize > 0) {
    if (!rcBuildLayerRegions(job.ctx, *chf, cfg.borderSize, cfg.minRegionArea)) return {nullptr, 0};
  } else if (!rcBuildDistanceField(job.ctx, *chf) ||
             !rcBuildRegions(job.ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return {nullptr, 0};
  }

  std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(job.ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      contours->nconts == 0)
    return {nullptr, 0};
  std::unique_ptr<rcPolyMesh, PolyMeshFree> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(job.ctx, *contours, cfg.maxVertsPerPoly, *poly) || poly->npolys == 0)
    return {nullptr, 0};
  std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(job.ctx, *poly, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail))
    return {nullptr, 0};
  if (poly->nverts >= 0xffff) return {nullptr, 0};  // Detour addresses a tile's vertices in 16 bits
  largestTrianglesFirst(*detail);

  for (int i = 0; i < poly->npolys; ++i) {
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    poly->areas[i] = 0;
  }
  dtNavMeshCreateParams p{};
  p.verts = poly->verts;
  p.vertCount = poly->nverts;
  p.polys = poly->polys;
  p.polyAreas = poly->areas;
  p.polyFlags = poly->flags;
  p.polyCount = poly->npolys;
  p.nvp = poly->nvp;
  p.detailMeshes = detail->meshes;
  p.detailVerts = detail->verts;
  p.detailVertsCount = detail->nverts;
  p.detailTris = detail->tris;
  p.detailTriCount = detail->ntris;
  p.walkableHeight = job.settings->agentHeight;
  p.walkableRadius = job.settings->agentRadius;
  p.walkableClimb = job.settings->agentClimb;
  p.tileX = tx;
  p.tileY = ty;
  rcVcopy(p.bmin, poly->bmin);
  rcVcopy(p.bmax, poly->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return {nullptr, 0};
  return {data, size};
}

// FNV-1a over raw bytes taken eight at a time: the cache's quick key (entries are compared in
// full on a match), read over every vertex at each bake, so it must be cheap.
std::uint64_t hashBytes(std::uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ word) * 1099511628211ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// What decides the baked mesh: the geometry and every setting but the worker count.
bool sameBakeSettings(const NavBakeSettings& a, const NavBakeSettings& b) {
  return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb &&
         a.agentSlope == b.agentSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
         a.tileSize == b.tileSize;
}

// A held mesh counts by what it is (the lists it is read from, never changed while held) and
// where it goes, not by its triangles.
bool sameHeld(const NavGeometry::HeldMesh& a, const NavGeometry::HeldMesh& b) {
  return a.vertices == b.vertices && a.indices == b.indices && a.vertexAt == b.vertexAt && a.indexAt == b.indexAt &&
         std::memcmp(&a.localToWorld, &b.localToWorld, sizeof(Mat4)) == 0;
}

bool sameGeometry(const NavGeometry& a, const NavGeometry& b) {
  return a.vertices == b.vertices && a.indices == b.indices &&
         std::equal(a.held.begin(), a.held.end(), b.held.begin(), b.held.end(), sameHeld);
}

std::uint64_t bakeKey(const NavGeometry& g, const NavBakeSettings& s) {
  std::uint64_t h = 14695981039346656037ull;
  h = hashBytes(h, g.vertices.data(), g.vertices.size() * sizeof(Vec3));
  h = hashBytes(h, g.indices.data(), g.indices.size() * sizeof(std::uint32_t));
  for (const NavGeometry::HeldMesh& m : g.held) {
    const void* lists[] = {m.vertices.get(), m.indices.get()};
    const size_t places[] = {m.vertexAt, m.indexAt};
    h = hashBytes(h, lists, sizeof lists);
    h = hashBytes(h, places, sizeof places);
    h = hashBytes(h, &m.localToWorld, sizeof(Mat4));
  }
  const float fields[] = {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight};
  h = hashBytes(h, fields, sizeof fields);
  return hashBytes(h, &s.tileSize, sizeof s.tileSize);
}

// The tiles a bake built, in Detour's order of tiles, and the mesh's parameters; or why the
// geometry could not bake.
struct BakedTiles {
  std::vector<std::vector<unsigned char>> tiles;
  dtNavMeshParams params{};
  int workers = 0;
  const char* error = nullptr;
};
using TilesFuture = std::shared_future<std::shared_ptr<const BakedTiles>>;

// The bakes of this run, newest first: each either built or still being built ahead.
class BakeCache {
 public:
  static constexpr size_t kEntries = 12;  // the ten levels and a little more
  static BakeCache& get() {
    static BakeCache cache;
    return cache;
  }
  // The tiles of a bake of the same geometry and settings (perhaps still being built), or none.
  std::optional<TilesFuture> find(std::uint64_t key, const NavGeometry& g, const NavBakeSettings& s) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->key == key && sameBakeSettings(it->settings, s) && sameGeometry(*it->geometry, g)) {
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().tiles;
      }
    }
    return std::nullopt;
  }
  void add(std::uint64_t key, std::shared_ptr<const NavGeometry> g, const NavBakeSettings& s, TilesFuture tiles) {
    std::lock_guard lock(mutex_);
    entries_.push_front({key, std::move(g), s, std::move(tiles)});
    if (entries_.size() > kEntries) entries_.pop_back();
  }
  bool building() {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) {
      return e.tiles.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
  }
  void clear() {
    std::list<Entry> gone;
    {
      std::lock_guard lock(mutex_);
      gone.swap(entries_);
    }
    // Bakes still under way end before their entries go (their futures wait in their destructors).
  }

 private:
  struct Entry {
    std::uint64_t key;
    std::shared_ptr<const NavGeometry> geometry;
    NavBakeSettings settings;
    TilesFuture tiles;
  };
  std::mutex mutex_;
  std::list<Entry> entries_;
};

int workerCount(const NavBakeSettings& s, int tiles) {
  int wanted = s.workerThreads > 0 ? s.workerThreads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(wanted, 1, std::max(1, tiles));
}

bool geometryIsValid(const NavGeometry& g) {
  if (g.indices.size() < 3 || g.indices.size() % 3 != 0) return false;
  for (const Vec3& v : g.vertices)
    if (!isFinite(v)) return false;
  for (std::uint32_t i : g.indices)
    if (i >= g.vertices.size()) return false;
  return true;
}

// Everything a bake decides from its geometry and settings before a tile is built.
struct BakePlan {
  rcConfig cfg{};
  dtNavMeshParams params{};
  float bmin[3]{}, bmax[3]{};
  int tilesWide = 0, tilesHigh = 0;
};

// False with the reason when the geometry or the settings cannot bake.
bool planBake(const NavGeometry& g, const NavBakeSettings& s, BakePlan& plan, const char*& why) {
  if (!geometryIsValid(g)) return why = "no usable triangles", false;
  if (!positive(s.agentRadius) || !positive(s.agentHeight) || !std::isfinite(s.agentClimb) ||
      s.agentClimb < 0 || !std::isfinite(s.agentSlope))
    return why = "agent settings out of range", false;

  float cs = positive(s.cellSize) ? s.cellSize : s.agentRadius * 0.5f;
  const auto* verts = reinterpret_cast<const float*>(g.vertices.data());
  rcCalcBounds(verts, int(g.vertices.size()), plan.bmin, plan.bmax);
  // Recast rounds surfaces up to the next cell, so the cell height is how far the mesh may float
  // above the ground; a span's height is held in 13 bits.
  float ch = positive(s.cellHeight) ? s.cellHeight : std::max(0.05f, (plan.bmax[1] - plan.bmin[1]) / 8000.0f);
  int gw = 0, gh = 0;
  rcCalcGridSize(plan.bmin, plan.bmax, cs, &gw, &gh);
  if (gw <= 0 || gh <= 0) return why = "geometry has no extent", false;

  bool tiled = s.tileSize > 0;
  int ts = tiled ? s.tileSize : std::max(gw, gh);
  plan.tilesWide = (gw + ts - 1) / ts;
  plan.tilesHigh = (gh + ts - 1) / ts;
  unsigned tiles = unsigned(plan.tilesWide * plan.tilesHigh);
  unsigned tileBits = std::min(ilog2(nextPow2(tiles)), 14u);
  if (tiles > (1u << tileBits)) return why = "too many tiles: raise the tile size", false;

  rcConfig& cfg = plan.cfg;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
  cfg.walkableHeight = int(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = int(std::floor(s.agentClimb / ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = int(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kMaxVertsPerPoly;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;
  cfg.tileSize = ts;
  cfg.borderSize = tiled ? cfg.walkableRadius + 3 : 0;
  cfg.width = ts + cfg.borderSize * 2;
  cfg.height = ts + cfg.borderSize * 2;

  rcVcopy(plan.params.orig, plan.bmin);
  plan.params.tileWidth = ts * cs;
  plan.params.tileHeight = ts * cs;
  plan.params.maxTiles = int(1u << tileBits);
  plan.params.maxPolys = int(1u << (22 - tileBits));
  return true;
}

// Voxelises the geometry tile by tile, the tiles built side by side on worker threads. Reads
// only its arguments, so it may run on any thread.
std::shared_ptr<const BakedTiles> buildTiles(const NavGeometry& g, const NavBakeSettings& s, const BakePlan& plan) {
  const rcConfig& cfg = plan.cfg;
  const int tw = plan.tilesWide, th = plan.tilesHigh, ts = cfg.tileSize;
  const float cs = cfg.cs;
  const auto* verts = reinterpret_cast<const float*>(g.vertices.data());
  // Each triangle goes to the tiles its extent reaches, borders included.
  const int* allTris = reinterpret_cast<const int*>(g.indices.data());
  int triCount = int(g.indices.size() / 3);
  std::vector<std::vector<int>> tileTris(size_t(tw * th));
  float reach = float(cfg.borderSize) * cs;
  float tileWorld = float(ts) * cs;
  for (int t = 0; t < triCount; ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      const float* v = verts + allTris[t * 3 + k] * 3;
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    int x0 = std::clamp(int(std::floor((lo[0] - reach - plan.bmin[0]) / tileWorld)), 0, tw - 1);
    int x1 = std::clamp(int(std::floor((hi[0] + reach - plan.bmin[0]) / tileWorld)), 0, tw - 1);
    int y0 = std::clamp(int(std::floor((lo[1] - reach - plan.bmin[2]) / tileWorld)), 0, th - 1);
    int y1 = std::clamp(int(std::floor((hi[1] + reach - plan.bmin[2]) / tileWorld)), 0, th - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        auto& list = tileTris[size_t(y * tw + x)];
        list.insert(list.end(), allTris + t * 3, allTris + t * 3 + 3);
      }
  }

  // Tiles are independent: workers take them in turn; Detour takes them in order afterwards.
  std::vector<std::pair<unsigned char*, int>> built(size_t(tw * th), {nullptr, 0});
  std::atomic<int> nextTile{0};
  auto work = [&] {
    rcContext ctx(false);
    for (int i = nextTile++; i < tw * th; i = nextTile++) {
      int tx = i % tw, ty = i / tw;
      const auto& list = tileTris[size_t(i)];
      TileJob job{&ctx, cfg, verts, int(g.vertices.size()), list.data(), int(list.size() / 3), &s};
      float tmin[3] = {plan.bmin[0] + tx * ts * cs, plan.bmin[1], plan.bmin[2] + ty * ts * cs};
      float tmax[3] = {plan.bmin[0] + (tx + 1) * ts * cs, plan.bmax[1], plan.bmin[2] + (ty + 1) * ts * cs};
      built[size_t(i)] = buildTile(job, tx, ty, tmin, tmax);
    }
  };
  auto baked = std::make_shared<BakedTiles>();
  baked->params = plan.params;
  baked->workers = workerCount(s, tw * th);
  std::vector<std::thread> threads;
  for (int w = 1; w < baked->workers; ++w) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  for (auto [data, size] : built) {
    if (!data) continue;
    baked->tiles.emplace_back(data, data + size);
    dtFree(data);
  }
  return baked;
}

// Plans and builds the tiles of a geometry, its held meshes resolved first. Reads only its
// arguments (and the meshes they hold), so it may run on any thread.
std::shared_ptr<const BakedTiles> bakeTiles(const NavGeometry& recipe, const NavBakeSettings& s) {
  std::optional<NavGeometry> full;
  if (!recipe.held.empty()) full = recipe.resolved();
  const NavGeometry& g = full ? *full : recipe;
  BakePlan plan;
  const char* why = nullptr;
  if (!planBake(g, s, plan, why)) {
    auto failed = std::make_shared<BakedTiles>();
    failed->error = why;
    return failed;
  }
  return buildTiles(g, s, plan);
}

}  // namespace

void NavGeometry::addBox(const Vec3& center, const Vec3& half, const Quat& rotation) {
  auto base = std::uint32_t(vertices.size());
  for (int i = 0; i < 8; ++i) {
    Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    vertices.push_back(center + rotation * corner);
  }
  // Each face as a quad of corner bits, wound so that (v1-v0)x(v2-v0) points out of the box.
  static const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  for (const auto& f : faces) {
    for (int t : {1, 2}) {
      indices.push_back(base + std::uint32_t(f[0]));
      indices.push_back(base + std::uint32_t(f[t]));
      indices.push_back(base + std::uint32_t(f[t + 1]));
    }
  }
}

void NavGeometry::addMesh(const std::vector<Vec3>& localVertices,
                          const std::vector<std::uint32_t>& localIndices, const Mat4& localToWorld) {
  auto base = std::uint32_t(vertices.size());
  for (const Vec3& v : localVertices) vertices.push_back(Vec3(localToWorld * Vec4(v, 1)));
  for (std::uint32_t i : localIndices) indices.push_back(base + i);
}

void NavGeometry::addMesh(std::shared_ptr<const std::vector<Vec3>> localVertices,
                          std::shared_ptr<const std::vector<std::uint32_t>> localIndices, const Mat4& localToWorld) {
  if (!localVertices || !localIndices) return;
  held.push_back({std::move(localVertices), std::move(localIndices), localToWorld, vertices.size(), indices.size()});
}

bool NavGeometry::empty() const {
  return indices.empty() && std::all_of(held.begin(), held.end(), [](const HeldMesh& m) { return m.indices->empty(); });
}

NavGeometry NavGeometry::resolved() const {
  NavGeometry out;
  size_t ownVertex = 0, ownIndex = 0;
  std::uint32_t shift = 0;  // held vertices placed before the own ones still to copy
  auto copyOwn = [&](size_t vertexEnd, size_t indexEnd) {
    out.vertices.insert(out.vertices.end(), vertices.begin() + std::ptrdiff_t(ownVertex),
                        vertices.begin() + std::ptrdiff_t(vertexEnd));
    for (; ownIndex < indexEnd; ++ownIndex) out.indices.push_back(indices[ownIndex] + shift);
    ownVertex = vertexEnd;
  };
  size_t vertexCount = vertices.size(), indexCount = indices.size();
  for (const HeldMesh& m : held) vertexCount += m.vertices->size(), indexCount += m.indices->size();
  out.vertices.reserve(vertexCount);
  out.indices.reserve(indexCount);
  for (const HeldMesh& m : held) {
    copyOwn(m.vertexAt, m.indexAt);
    out.addMesh(*m.vertices, *m.indices, m.localToWorld);
    shift += std::uint32_t(m.vertices->size());
  }
  copyOwn(vertices.size(), indices.size());
  return out;
}

bool NavMeshWorld::Impl::bake(const NavGeometry& g, const NavBakeSettings& s) {
  mesh.reset();
  query.reset();
  bakeError.clear();
  report = {};
  auto fail = [&](const char* why) {
    mesh.reset();
    query.reset();
    bakeError = why;
    report = {};
    return false;
  };
  std::uint64_t key = bakeKey(g, s);
  std::shared_ptr<const BakedTiles> baked;
  if (std::optional<TilesFuture> kept = BakeCache::get().find(key, g, s)) {
    // The same geometry and settings as a bake of this run (one started ahead perhaps still
    // under way): its tiles, without voxelising again.
    baked = kept->get();
    report.reused = true;
  } else {
    baked = bakeTiles(g, s);
    if (baked->error) return fail(baked->error);
    report.workers = baked->workers;
    std::promise<std::shared_ptr<const BakedTiles>> done;
    done.set_value(baked);
    BakeCache::get().add(key, std::make_shared<const NavGeometry>(g), s, done.get_future().share());
  }
  if (baked->error) return fail(baked->error);
  mesh.reset(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&baked->params))) return fail("out of memory");
  int tiles = 0;
  for (const auto& tile : baked->tiles) {
    auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
    if (!data) return fail("out of memory");
    std::memcpy(data, tile.data(), tile.size());
    if (dtStatusFailed(mesh->addTile(data, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      continue;
    }
    ++tiles;
  }
  report.tiles = tiles;
  if (tiles == 0) return fail("nothing walkable");
  query.reset(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), 2048))) return fail("out of memory");
  return true;
}

void NavMeshWorld::bakeAhead(NavGeometry geometry, const NavBakeSettings& settings) {
  if (geometry.held.empty()) {
    // Triangles at hand are checked at once; held meshes only when the bake resolves them.
    BakePlan plan;
    const char* why = nullptr;
    if (!planBake(geometry, settings, plan, why)) return;  // the bake itself will say why
  }
  std::uint64_t key = bakeKey(geometry, settings);
  if (BakeCache::get().find(key, geometry, settings)) return;
  auto shared = std::make_shared<const NavGeometry>(std::move(geometry));
  TilesFuture tiles = std::async(std::launch::async, [shared, settings] { return bakeTiles(*shared, settings); }).share();
  BakeCache::get().add(key, std::move(shared), settings, std::move(tiles));
}

bool NavMeshWorld::bakingAhead() { return BakeCache::get().building(); }

void NavMeshWorld::forgetBakes() { BakeCache::get().clear(); }

}  // namespace sh
