/*
 * Builds plant and rock meshes from seeded draws and picks where grass and extra trees stand on a
 * level. Trees, bushes and rocks come from limb and lump, which append a tube or a lumpy ball to
 * the mesh handed to them, so a plant is several overlapping pieces in one mesh. The two placement
 * functions draw candidates and reject those that the terrain or the level's contents rule out. A
 * function works through one Draws from start to end, so adding, dropping or moving a draw changes
 * what is drawn after it.
 */
#include "scenes/Vegetation.h"

#include <glm/gtc/noise.hpp>

#include <cmath>
#include <functional>
#include <random>

#include "scenes/LevelContent.h"
#include "scenes/Terrain.h"

namespace sh {

namespace {

constexpr float kTau = 6.2831853f;

// Draws from a seed, the same on every machine.
struct Draws {
  // The standard fixes this engine's output sequence but not that of its distribution classes, so
  // unit and range do the conversion by hand.
  std::mt19937 engine;
  explicit Draws(unsigned seed) : engine(seed * 2654435761u + 0x6d2b79f5u) {}
  // Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to
  // 16777215/16777216 and never reaches 1. Callers rely on that: 3 + int(unit() * 2) gives 3 or 4,
  // never 5.
  float unit() { return static_cast<float>(engine() >> 8) * (1.0f / 16777216.0f); }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// Factors above 1 brighten, so each channel is capped at 1; there is no lower cap, so k must not
// be negative.
Color shade(const Color& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), 1}; }
Color blend(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// A tapered tube from a to b, facing out.
void limb(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Color& ca, const Color& cb, int sides = 7) {
  Vec3 axis = normalizedOrZero(b - a);
  // Ends that coincide give no direction to build a ring round, so nothing is added.
  if (axis == Vec3(0)) return;
  // The cross product with up vanishes for an upright tube, so a nearly vertical axis is crossed
  // with right instead.
  Vec3 side = glm::normalize(glm::cross(axis, std::fabs(axis.y) < 0.9f ? vec::up : vec::right));
  Vec3 other = glm::cross(axis, side);
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int ring = 0; ring < 2; ++ring)
    for (int k = 0; k <= sides; ++k) {
      float angle = kTau * static_cast<float>(k) / static_cast<float>(sides);
      Vec3 dir = side * std::cos(angle) + other * std::sin(angle);
      m.add((ring ? b : a) + dir * (ring ? rb : ra), dir, {static_cast<float>(k) / static_cast<float>(sides), static_cast<float>(ring)},
            ring ? cb : ca);
    }
  auto row = static_cast<std::uint32_t>(sides + 1);
  // Each side is a quad of two triangles, wound counter-clockwise seen from outside. The ends stay
  // open, so they have to be hidden in the ground, another limb or the leaves.
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
    m.triangle(base + k, base + k + 1, base + row + k);
    m.triangle(base + k + 1, base + row + k + 1, base + row + k);
  }
}

// A lumpy ellipsoid: radii scaled by (1 + roughness * noise) along each direction; colour(dir)
// paints it.
void lump(Mesh& m, const Vec3& centre, const Vec3& radii, float roughness, const Vec3& noiseAt,
          const std::function<Color(const Vec3&)>& colour, int rings = 7, int segments = 10) {
  auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i <= rings; ++i) {
    // From -90 degrees at the bottom ring to +90 at the top one; both end rings shrink to a pole.
    float phi = (static_cast<float>(i) / static_cast<float>(rings) - 0.5f) * 3.14159265f;
    for (int j = 0; j <= segments; ++j) {
      // The modulo gives the last column exactly the first one's direction, hence the same noise
      // and the same place, so the seam cannot crack.
      float theta = kTau * static_cast<float>(j % segments) / static_cast<float>(segments);
      Vec3 dir(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
      // Noise is sampled by direction, so radii and centre do not alter the pattern; noiseAt does.
      // With roughness 0.3 the surface lies between roughly 0.7 and 1.3 times the radii.
      float bump = 1.0f + roughness * glm::simplex(dir * 1.7f + noiseAt);
      m.add(centre + dir * radii * bump, dir, {static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / static_cast<float>(rings)},
            colour(dir));
    }
  }
  auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      std::uint32_t a = first + i * row + j;
      m.triangle(a, a + row, a + row + 1);
      m.triangle(a, a + row + 1, a + 1);
    }
}

// Every triangle with vertices of its own and its face's normal: the look of broken stone.
Mesh faceted(const Mesh& smooth) {
  // Colours are still taken per vertex, so they blend across a face although the light does not.
  // Texture coordinates are dropped.
  Mesh out;
  for (size_t t = 0; t + 2 < smooth.indices.size(); t += 3) {
    const Vec3 &a = smooth.positions[smooth.indices[t]], &b = smooth.positions[smooth.indices[t + 1]],
               &c = smooth.positions[smooth.indices[t + 2]];
    Vec3 n = normalizedOrZero(glm::cross(b - a, c - a));
    // A triangle collapsed to a line or a point has no face normal and is left out.
    if (n == Vec3(0)) continue;
    auto i = out.add(a, n, {}, smooth.colors[smooth.indices[t]]);
    out.add(b, n, {}, smooth.colors[smooth.indices[t + 1]]);
    out.add(c, n, {}, smooth.colors[smooth.indices[t + 2]]);
    out.triangle(i, i + 1, i + 2);
  }
  return out;
}

// A random offset into the noise, so that lumps with equal radii differ. The braces fix the order
// of the three draws, which parentheses would not.
Vec3 noiseSeat(Draws& d) { return {d.range(0, 100), d.range(0, 100), d.range(0, 100)}; }

}  // namespace

MeshPtr AcaciaTrunk(unsigned seed, float height) {
  Draws d(seed);
  auto m = std::make_shared<Mesh>();
  const Color barkLow{0.34f, 0.25f, 0.17f, 1}, barkHigh{0.46f, 0.36f, 0.26f, 1};
  float half = height * 0.5f;
  Vec3 lean(d.range(-0.5f, 0.5f), 0, d.range(-0.5f, 0.5f));
  // The root goes 0.3 below the foot of the collider, and the fork lies above it only for heights
  // over 1.5. For height 6 the root is at -3.3, the fork at 1.2 and the branch ends at 3.25, a
  // little way into a crown seated at 3.
  Vec3 root(0, -half - 0.3f, 0), fork = Vec3(0, half - 1.8f, 0) + lean;
  limb(*m, root, fork, 0.3f, 0.2f, barkLow, barkHigh, 9);
  int branches = 3 + static_cast<int>(d.unit() * 2.0f);
  float turn = d.range(0, kTau);
  for (int k = 0; k < branches; ++k) {
    // Branches are spread evenly and then jittered. Four of them stand 1.57 radians apart, and two
    // jitters of 0.4 towards each other still leave about 0.77.
    float a = turn + kTau * static_cast<float>(k) / static_cast<float>(branches) + d.range(-0.4f, 0.4f);
    float reach = d.range(0.9f, 2.1f);
    Vec3 end(std::cos(a) * reach, half + 0.25f, std::sin(a) * reach);
    // The joint sits 45% of the way along and is pushed outwards, so the branch leaves the fork
    // low and then turns up.
    Vec3 bend = glm::mix(fork, end, 0.45f) + Vec3(std::cos(a), 0, std::sin(a)) * 0.35f;
    limb(*m, fork, bend, 0.16f, 0.11f, barkHigh, barkHigh);
    limb(*m, bend, end, 0.11f, 0.05f, barkHigh, barkHigh, 5);
  }
  return m;
}

MeshPtr AcaciaCrown(unsigned seed, float spread) {
  // The constant gives the crown a sequence other than the trunk's when both are made from one
  // seed.
  Draws d(seed ^ 0x5bd1e995u);
  auto m = std::make_shared<Mesh>();
  const Color top{0.35f, 0.48f, 0.19f, 1}, under{0.17f, 0.25f, 0.1f, 1};
  float tone = d.range(0.9f, 1.1f);
  // Shade by direction: a point facing straight up takes the top colour, one facing straight down
  // the under colour.
  auto leaves = [&](const Vec3& dir) { return shade(blend(under, top, 0.5f + 0.5f * dir.y), tone); };
  float r = spread * 0.5f;
  lump(*m, {0, 0.45f, 0}, {r, 0.42f, r * d.range(0.8f, 0.95f)}, 0.18f, noiseSeat(d), leaves, 7, 16);
  int clumps = 4 + static_cast<int>(d.unit() * 3.0f);
  for (int k = 0; k < clumps; ++k) {
    float a = kTau * static_cast<float>(k) / static_cast<float>(clumps) + d.range(-0.3f, 0.3f);
    // A clump's centre lies up to 0.75 r out and its radius is up to 0.45 r, so clumps break the
    // main lump's outline and can reach 1.2 r before the bumps.
    float out = r * d.range(0.45f, 0.75f);
    Vec3 at(std::cos(a) * out, d.range(0.35f, 0.75f), std::sin(a) * out);
    lump(*m, at, {r * d.range(0.3f, 0.45f), d.range(0.25f, 0.4f), r * d.range(0.3f, 0.45f)}, 0.25f, noiseSeat(d), leaves);
  }
  return m;
}

MeshPtr BushMesh(unsigned seed, const Vec3& size) {
  Draws d(seed ^ 0x27d4eb2fu);
  auto m = std::make_shared<Mesh>();
  const Color light{0.36f, 0.5f, 0.22f, 1}, dark{0.16f, 0.26f, 0.1f, 1}, dry{0.52f, 0.46f, 0.26f, 1};
  Vec3 half = size * 0.5f;
  int clumps = 4 + static_cast<int>(d.unit() * 3.0f);
  for (int k = 0; k < clumps; ++k) {
    // About one clump in four is part dried; the others only vary in brightness.
    Color leafTop = d.unit() < 0.25f ? blend(light, dry, d.range(0.3f, 0.7f)) : shade(light, d.range(0.85f, 1.1f));
    auto leaves = [&](const Vec3& dir) { return blend(dark, leafTop, 0.45f + 0.55f * dir.y); };
    float a = d.range(0, kTau), out = d.range(0.0f, 0.45f);
    Vec3 radii(half.x * d.range(0.45f, 0.65f), half.y * d.range(0.6f, 0.85f), half.z * d.range(0.45f, 0.65f));
    // Seats each clump on the foot of the box, sunk by a tenth of its own radius: with half.y 1
    // and radii.y 0.8 the centre is at -0.28 and the bottom at -1.08, before the bumps.
    Vec3 at(std::cos(a) * out * half.x, -half.y + radii.y * 0.9f, std::sin(a) * out * half.z);
    lump(*m, at, radii, 0.28f, noiseSeat(d), leaves);
  }
  return m;
}

MeshPtr RockMesh(unsigned seed, const Vec3& size) {
  Draws d(seed ^ 0x165667b1u);
  Mesh smooth;
  const Color stone{0.55f, 0.52f, 0.48f, 1}, warm{0.58f, 0.5f, 0.42f, 1};
  Color base = blend(stone, warm, d.unit());
  Vec3 seat = noiseSeat(d);
  auto colour = [&](const Vec3& dir) {
    float streak = glm::simplex(dir * 3.0f + seat);
    return shade(base, 0.85f + 0.15f * dir.y + 0.1f * streak);
  };
  Vec3 half = size * 0.5f;
  lump(smooth, {0, 0, 0}, half * Vec3(d.range(0.9f, 1.05f), d.range(0.85f, 1.0f), d.range(0.9f, 1.05f)), 0.3f, seat, colour, 6, 9);
  // Flat underneath, sunk a little into the ground: the lump's bumps can leave its underside well
  // above the box's, so its lowest fifth is cut flat and the cut stretched down to the foot.
  float low = INFINITY, high = -INFINITY;
  for (const Vec3& p : smooth.positions) low = std::min(low, p.y), high = std::max(high, p.y);
  float cut = low + 0.2f * (high - low), foot = -half.y - 0.15f;
  // Heights from cut to high are stretched to run from foot to high, and what lies below cut lands
  // on foot. With low -0.9, high 1.1 and half.y 1, cut is -0.5 and foot -1.15: a point at 0.3
  // moves to -0.025 while the top stays at 1.1. The size needs some height, or high - cut is zero.
  for (Vec3& p : smooth.positions) p.y = foot + (std::max(p.y, cut) - cut) * (high - foot) / (high - cut);
  // Faceting comes last because the face normals must be taken from the moved vertices.
  return std::make_shared<Mesh>(faceted(smooth));
}

MeshPtr GrassTuft() {
  // Built on the first call and then shared: every caller gets the same mesh.
  static const MeshPtr tuft = [] {
    Draws d(1);
    auto m = std::make_shared<Mesh>();
    const Color root{0.5f, 0.48f, 0.42f, 1}, tip{1.0f, 1.0f, 0.96f, 1};
    constexpr int kBlades = 7;
    for (int k = 0; k < kBlades; ++k) {
      float a = kTau * static_cast<float>(k) / kBlades + d.range(-0.3f, 0.3f);
      Vec3 out(std::cos(a), 0, std::sin(a)), across(-out.z, 0, out.x);
      float tall = d.range(0.35f, 0.6f), lean = d.range(0.12f, 0.3f), width = d.range(0.035f, 0.055f);
      Vec3 base = out * d.range(0.0f, 0.12f);
      Vec3 mid = base + out * lean * 0.35f + Vec3(0, tall * 0.55f, 0);
      Vec3 top = base + out * lean + Vec3(0, tall, 0);
      // Mostly upwards rather than square to the blade, so that a tuft is lit much like the ground
      // under it.
      Vec3 n = glm::normalize(out * 0.35f + vec::up);
      // Five vertices a blade, two at the root, two at the middle and one at the tip, joined by
      // the three triangles below.
      auto i = m->add(base - across * width, n, {0, 0}, root);
      m->add(base + across * width, n, {1, 0}, root);
      m->add(mid - across * width * 0.7f, n, {0, 0.55f}, blend(root, tip, 0.6f));
      m->add(mid + across * width * 0.7f, n, {1, 0.55f}, blend(root, tip, 0.6f));
      m->add(top, n, {0.5f, 1}, tip);
      m->triangle(i, i + 2, i + 1);
      m->triangle(i + 1, i + 2, i + 3);
      m->triangle(i + 2, i + 4, i + 3);
    }
    return MeshPtr(m);
  }();
  return tuft;
}

std::vector<MeshInstance> GrassInstances(const LevelContent& level, const Terrain& terrain, int column, int row) {
  // A Vec2 here holds world x in x and world z in y.
  Vec2 lo, hi;
  terrain.chunkArea(column, row, lo, hi);
  // Each chunk has a seed of its own, so its grass does not depend on which chunks were built
  // before. Row and column give distinct numbers while there are at most 131 columns.
  Draws d(level.seed * 7919u + static_cast<unsigned>(row * 131 + column));
  const Color straw{0.86f, 0.78f, 0.52f, 1};
  constexpr float kPerSquareMetre = 0.6f;
  // A full chunk of 64 by 64 metres gets 2457 tries. Rejected ones are not replaced, so open
  // ground keeps the same density however much of the chunk is barred.
  int tries = static_cast<int>((hi.x - lo.x) * (hi.y - lo.y) * kPerSquareMetre);
  std::vector<MeshInstance> out;
  out.reserve(static_cast<size_t>(std::max(tries, 0)));
  for (int k = 0; k < tries; ++k) {
    float x = d.range(lo.x, hi.x), z = d.range(lo.y, hi.y);
    // Everything is drawn before the first test, so a rejected tuft uses up as many draws as a
    // kept one. Moving a track or a cover piece then leaves the tufts elsewhere in place.
    float scale = d.range(0.5f, 1.1f), tall = d.range(0.6f, 1.25f), turn = d.range(0, kTau), dryness = d.unit();
    if (terrain.distanceToWater(x, z) < 1.5f || terrain.distanceToTrack(x, z) < 1.2f) continue;
    // Leaves out slopes steeper than about 32 degrees.
    if (terrain.normalAt(x, z).y < 0.85f) continue;
    bool covered = false;
    for (const CoverPiece& piece : level.cover)
      covered = covered || (std::fabs(x - piece.box.centre.x) < piece.box.size.x * 0.5f + 0.2f &&
                            std::fabs(z - piece.box.centre.z) < piece.box.size.z * 0.5f + 0.2f);
    if (covered) continue;
    MeshInstance in;
    // Applied right to left: scale, turn, then move. The root is sunk 3 cm so that it does not
    // hover over the ground.
    in.placement = glm::translate(Mat4(1.0f), Vec3(x, terrain.heightAt(x, z) - 0.03f, z)) *
                   glm::rotate(Mat4(1.0f), turn, vec::up) * glm::scale(Mat4(1.0f), Vec3(scale, scale * tall, scale));
    // Squaring keeps most tufts near the ground's colour: a dryness of 0.5 mixes in 15% straw, and
    // the most is 60%.
    in.tint = blend(shade(terrain.groundColour(x, z), 1.12f), straw, dryness * dryness * 0.6f);
    out.push_back(in);
  }
  return out;
}

std::vector<Vec2> GroveSpots(const LevelContent& level, const Terrain& terrain) {
  Draws d(level.seed ^ 0xa511e9b3u);
  std::vector<Vec2> keepClear;  // with the clearance each needs
  std::vector<float> clearance;
  // Keeps the two lists in step: clearance[k] belongs to keepClear[k].
  auto avoid = [&](Vec2 p, float r) {
    keepClear.push_back(p);
    clearance.push_back(r);
  };
  for (const AnimalGroup& g : level.animals) avoid({g.centre.x, g.centre.z}, g.radius + 12.0f);
  for (const AnimalGroup& g : level.waterAnimals) avoid({g.centre.x, g.centre.z}, g.radius + 12.0f);
  const SpawnRing& ring = level.lionSpawns;
  for (int k = 0; k < ring.count; ++k) {
    float a = kTau * static_cast<float>(k) / static_cast<float>(std::max(ring.count, 1));
    avoid({ring.centre.x + std::sin(a) * ring.radius, ring.centre.z + std::cos(a) * ring.radius}, 10.0f);
  }
  for (const Vec3& p : level.pickups) avoid({p.x, p.z}, 8.0f);
  for (const CoverPiece& c : level.cover) avoid({c.box.centre.x, c.box.centre.z}, 8.0f);
  avoid({0, 0}, 40.0f);  // the spawn point and the first steps of the hunt
  std::vector<Vec2> spots;
  // The limit on attempts ends the search on a crowded level, which then gets fewer than 12 spots,
  // possibly none.
  for (int attempt = 0; attempt < 300 && spots.size() < 12; ++attempt) {
    float a = d.range(0, kTau), r = d.range(60.0f, 150.0f);
    // The ring is centred on z = 30, not on the spawn point, so a candidate can fall as near as 30
    // metres to the origin; the 40 metre clearance above rejects it.
    Vec2 p(std::sin(a) * r, 30.0f + std::cos(a) * r);
    // The plain's bounds are tested first, so the slope is asked for only at points on it.
    if (!terrain.contains(p.x, p.y) || terrain.normalAt(p.x, p.y).y < 0.9f) continue;
    if (terrain.distanceToWater(p.x, p.y) < 8.0f || terrain.distanceToTrack(p.x, p.y) < 5.0f) continue;
    bool clear = true;
    for (size_t k = 0; k < keepClear.size() && clear; ++k) clear = glm::length(p - keepClear[k]) > clearance[k];
    for (const Vec2& s : spots) clear = clear && glm::length(p - s) > 14.0f;
    if (clear) spots.push_back(p);
  }
  return spots;
}

}  // namespace sh
