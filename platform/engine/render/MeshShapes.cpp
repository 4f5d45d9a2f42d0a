/*
 * Builds simple solid parts and appends them to a mesh. Most part functions note the vertex and
 * index counts first, add their geometry, then turn the new triangles outward and paint the new
 * vertices from those counts on, leaving earlier parts alone. A per-thread detail level, set for a
 * while by DetailScope, thins out ellipsoids, tubes and horns; rods and boxes ignore it. DetailFor
 * chooses a level from distance and field of view.
 */
#include "platform/engine/render/MeshShapes.h"

#include "platform/engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace sh::shapes {
namespace {
constexpr float kPi = 3.14159265f;

// Every part is convex, so its triangles face away from a point inside it.
void faceOutward(Mesh& m, size_t firstIndex, const Vec3& inside) {
  for (size_t t = firstIndex; t + 2 < m.indices.size(); t += 3) {
    const Vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
    // A negative product means the normal points back towards the inside point; swapping two
    // corners reverses the winding and leaves the first index in place.
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

void paint(Mesh& m, size_t firstVertex, const Paint& p) {
  // Colours are overwritten, not added, so each vertex must already have one; the paint is given
  // the vertex's position in the mesh, after placement.
  for (size_t i = firstVertex; i < m.positions.size(); ++i) m.colors[i] = p(m.positions[i]);
}

// Each thread has its own level, so a scope on one does not coarsen meshes being built on another.
thread_local int detail = 0;

// Sides and bands of a tube at the current detail level: all, two thirds, a third, the least.
int coarser(int n, int least) {
  static const int kThirds[kDetailLevels] = {3, 2, 1, 0};
  // For n = 10 the levels give 10, 6, 3 and 0 before the minimum is applied; with a least of 4 the
  // last two both become 4.
  return std::max(least, n * kThirds[std::clamp(detail, 0, kDetailLevels - 1)] / 3);
}

// A unit sphere of `rings` bands from pole to pole and `segments` around, each pole and each
// ring's seam one vertex: every vertex is shaded once and no triangle is a sliver of no area.
Mesh sphereOf(int rings, int segments) {
  // Holds 2 + (rings - 1) * segments vertices: 4 rings of 8 segments give 26, with 48 triangles.
  Mesh s;
  s.add(Vec3(0, 1, 0), Vec3(0, 1, 0));
  for (int r = 1; r < rings; ++r) {
    float lat = kPi * static_cast<float>(r) / rings;
    for (int g = 0; g < segments; ++g) {
      float lon = 2 * kPi * static_cast<float>(g) / segments;
      Vec3 p(std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon));
      s.add(p, p);
    }
  }
  const auto south = s.add(Vec3(0, -1, 0), Vec3(0, -1, 0));
  // Index 0 is the north pole, so ring 1 starts at index 1; the remainder joins the last segment
  // to the first, and with 8 segments at(2, 8) is 9, the same as at(2, 0).
  auto at = [segments](int ring, int g) { return static_cast<std::uint32_t>(1 + (ring - 1) * segments + g % segments); };
  for (int g = 0; g < segments; ++g) {
    s.triangle(0, at(1, g), at(1, g + 1));
    s.triangle(south, at(rings - 1, g + 1), at(rings - 1, g));
    for (int r = 1; r + 1 < rings; ++r) {
      s.triangle(at(r, g), at(r + 1, g), at(r, g + 1));
      s.triangle(at(r, g + 1), at(r + 1, g), at(r + 1, g + 1));
    }
  }
  faceOutward(s, 0, Vec3(0));
  return s;
}

const Mesh& unitSphere() {
  // Each has an even number of rings and a multiple of four around: vertices on all six extremes
  // keep the part's full length, width and height however few there are. The two coarsest
  // share one.
  static const Mesh spheres[kDetailLevels] = {sphereOf(14, 20), sphereOf(8, 12), sphereOf(4, 8), sphereOf(4, 8)};
  return spheres[std::clamp(detail, 0, kDetailLevels - 1)];
}
}  // namespace

// The earlier level is restored at the end of the scope, so scopes can be nested.
DetailScope::DetailScope(int level) : saved_(detail) { detail = std::clamp(level, 0, kDetailLevels - 1); }
DetailScope::~DetailScope() { detail = saved_; }

int DetailFor(float distance, float fieldOfView, int current) {
  // Where each level starts, in metres seen through the usual 60 degrees at a quality level that
  // keeps the full detail distance.
  static const float kFrom[kDetailLevels] = {0.0f, 15.0f, 35.0f, 70.0f};
  float reach = QualitySettings::current().detailDistance;
  // The lower limit also keeps the division below away from zero.
  reach = std::isfinite(reach) ? std::clamp(reach, 0.1f, 10.0f) : 1.0f;
  // A narrow field magnifies, so things count as nearer: through 30 degrees, 40 metres count as
  // about 18.6. A detailDistance of 2 halves the result.
  float seen = distance * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f) / std::tan(glm::radians(30.0f)) / reach;
  int level = 0;
  for (int l = 1; l < kDetailLevels; ++l)
    if (seen > kFrom[l] * (l > current ? 1.1f : 0.9f)) level = l;
  // The 1.1 and 0.9 factors above stop a level from flickering at its border: level 0 gives way to
  // 1 beyond 16.5, but level 1 returns to 0 only at 13.5 or less. The highest level whose test
  // passes wins.
  return level;
}

Color mix(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  // The result is opaque whatever the alpha of the two colours.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
Color shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Paint flat(const Color& c) {
  return [c](const Vec3&) { return c; };
}

void ellipsoid(Mesh& m, const Vec3& at, const Vec3& radii, const Quat& turn, const Paint& p) {
  size_t v = m.positions.size(), i = m.indices.size();
  // The sphere is scaled first, then turned, then moved, so the radii lie along the part's own
  // axes. No radius may be zero, since append inverts this matrix.
  m.append(unitSphere(), glm::translate(Mat4(1.0f), at) * glm::mat4_cast(turn) * glm::scale(Mat4(1.0f), radii));
  faceOutward(m, i, at);
  paint(m, v, p);
}
void ellipsoid(Mesh& m, const Vec3& at, const Vec3& radii, const Paint& p) { ellipsoid(m, at, radii, Quat(1, 0, 0, 0), p); }

void tube(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Paint& p, int sides, int lengthwise) {
  sides = coarser(sides, 4);
  lengthwise = coarser(lengthwise, 1);
  Vec3 d = normalizedOrZero(b - a);
  // Ends that coincide give no axis, so nothing is added.
  if (d == Vec3(0)) return;
  // The reference axis must not be nearly parallel to d, or the cross product would be too short
  // to normalise; steep tubes use x instead of up.
  Vec3 u = glm::normalize(glm::cross(d, std::fabs(d.y) < 0.9f ? vec::up : Vec3(1, 0, 0)));
  Vec3 w = glm::cross(d, u);
  size_t v = m.positions.size(), i = m.indices.size();
  auto base = static_cast<std::uint32_t>(v);
  for (int k = 0; k <= lengthwise; ++k) {
    float t = static_cast<float>(k) / lengthwise;
    for (int s = 0; s < sides; ++s) {
      float turn = 2 * kPi * static_cast<float>(s) / sides;
      Vec3 n = u * std::cos(turn) + w * std::sin(turn);
      m.add(glm::mix(a, b, t) + n * glm::mix(ra, rb, t), n);
    }
  }
  auto ring = [&](int k, int s) { return base + static_cast<std::uint32_t>(k * sides + (s % sides)); };
  // The caps share the end rings' vertices, whose normals point sideways, so shading blends over
  // the rim; rod gives its caps vertices of their own.
  std::uint32_t capA = m.add(a, -d), capB = m.add(b, d);
  for (int s = 0; s < sides; ++s) {
    for (int k = 0; k < lengthwise; ++k) {
      m.triangle(ring(k, s), ring(k, s + 1), ring(k + 1, s));
      m.triangle(ring(k, s + 1), ring(k + 1, s + 1), ring(k + 1, s));
    }
    m.triangle(capA, ring(0, s), ring(0, s + 1));
    m.triangle(capB, ring(lengthwise, s), ring(lengthwise, s + 1));
  }
  faceOutward(m, i, (a + b) * 0.5f);
  paint(m, v, p);
}

// Side and caps use separate vertices because each rim needs two normals and two colours: 6 sides
// take 12 vertices for the side and 14 for the caps. The number of sides is used as given, so it
// must be at least 3.
void rod(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Color& side, const Color& cap, int sides) {
  Vec3 d = normalizedOrZero(b - a);
  if (d == Vec3(0)) return;
  Vec3 u = glm::normalize(glm::cross(d, std::fabs(d.y) < 0.9f ? vec::up : Vec3(1, 0, 0)));
  Vec3 w = glm::cross(d, u);
  auto around = [&](int s) {
    float t = 2 * kPi * static_cast<float>(s) / sides;
    return u * std::cos(t) + w * std::sin(t);
  };
  size_t i = m.indices.size();
  auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int s = 0; s < sides; ++s) {
    m.add(a + around(s) * ra, around(s), Vec2(0), side);
    m.add(b + around(s) * rb, around(s), Vec2(0), side);
  }
  for (int s = 0; s < sides; ++s) {
    // Side vertices alternate between the ends, so i0 lies at a and i0 + 1 is its partner at b.
    std::uint32_t i0 = base + 2 * s, i1 = base + 2 * ((s + 1) % sides);
    m.triangle(i0, i1, i0 + 1);
    m.triangle(i1, i1 + 1, i0 + 1);
  }
  for (int end = 0; end < 2; ++end) {
    Vec3 centre = end ? b : a, n = end ? d : -d;
    float r = end ? rb : ra;
    std::uint32_t mid = m.add(centre, n, Vec2(0), cap);
    auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int s = 0; s < sides; ++s) m.add(centre + around(s) * r, n, Vec2(0), cap);
    for (int s = 0; s < sides; ++s) m.triangle(mid, first + s, first + (s + 1) % sides);
  }
  faceOutward(m, i, (a + b) * 0.5f);
}

void tube(Mesh& m, const std::vector<Vec3>& points, const std::vector<float>& radii, const Paint& p, int sides) {
  // Needs at least two points and one radius for each; otherwise the mesh is left unchanged.
  if (points.size() < 2 || radii.size() != points.size()) return;
  sides = coarser(sides, 3);
  size_t v = m.positions.size(), i = m.indices.size();
  auto base = static_cast<std::uint32_t>(v);
  const size_t n = points.size();
  Vec3 u(0);
  for (size_t k = 0; k < n; ++k) {
    // An inner ring faces along the line between its two neighbours, halving the bend; the clamped
    // indices make the end rings use their single stretch.
    Vec3 d = normalizedOrZero(points[std::min(k + 1, n - 1)] - points[k > 0 ? k - 1 : 0]);
    if (d == Vec3(0)) return;
    // Each ring turned from the one before by the least turn, so the tube does not twist.
    u = k == 0 ? glm::cross(d, std::fabs(d.y) < 0.9f ? vec::up : Vec3(1, 0, 0)) : u - d * glm::dot(u, d);
    // Removing the part along d shortened u, so its length is restored before it serves as a
    // radius direction.
    u = glm::normalize(u);
    Vec3 w = glm::cross(d, u);
    for (int s = 0; s < sides; ++s) {
      float turn = 2 * kPi * static_cast<float>(s) / sides;
      Vec3 out = u * std::cos(turn) + w * std::sin(turn);
      m.add(points[k] + out * radii[k], out);
    }
  }
  auto ring = [&](size_t k, int s) { return base + static_cast<std::uint32_t>(k * sides + (s % sides)); };
  std::uint32_t capA = m.add(points.front(), normalizedOrZero(points[0] - points[1]));
  std::uint32_t capB = m.add(points.back(), normalizedOrZero(points[n - 1] - points[n - 2]));
  for (int s = 0; s < sides; ++s) {
    for (size_t k = 0; k + 1 < n; ++k) {
      m.triangle(ring(k, s), ring(k, s + 1), ring(k + 1, s));
      m.triangle(ring(k, s + 1), ring(k + 1, s + 1), ring(k + 1, s));
    }
    m.triangle(capA, ring(0, s), ring(0, s + 1));
    m.triangle(capB, ring(n - 1, s), ring(n - 1, s + 1));
  }
  // A bent tube is not convex: each band faces away from its own stretch of the axis.
  for (size_t t = i; t + 2 < m.indices.size(); t += 3) {
    std::uint32_t first = m.indices[t];
    // Both triangles of a band start on its lower ring, so the first index tells the stretch: with
    // 6 sides, an index 14 past base is in ring 2. Changing the corner order in the loop above
    // would break this.
    size_t stretch = first == capA ? 0 : first == capB ? n - 2 : (first - base) / static_cast<std::uint32_t>(sides);
    Vec3 inside = (points[stretch] + points[stretch + 1]) * 0.5f;
    const Vec3 &a = m.positions[first], &b = m.positions[m.indices[t + 1]], &c = m.positions[m.indices[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - inside) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
  paint(m, v, p);
}

void horn(Mesh& m, const std::vector<Vec3>& points, float root, const Paint& p) {
  // Both branches taper to a quarter of the root: 0.2 over five points gives 0.2, 0.1625, 0.125,
  // 0.0875 and 0.05.
  if (detail == kDetailLevels - 1) {  // seen from afar: one surface, with no caps inside
    std::vector<float> radii;
    for (size_t k = 0; k < points.size(); ++k)
      radii.push_back(root * (1 - 0.75f * static_cast<float>(k) / static_cast<float>(points.size() - 1)));
    tube(m, points, radii, p, 6);
    return;
  }
  // Nearer, each stretch is a closed tube of its own, with its end caps hidden inside the horn
  // where stretches meet.
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    float t0 = static_cast<float>(k) / (points.size() - 1), t1 = static_cast<float>(k + 1) / (points.size() - 1);
    tube(m, points[k], points[k + 1], root * (1 - 0.75f * t0), root * (1 - 0.75f * t1), p, 6);
  }
}

void box(Mesh& m, const Vec3& at, const Vec3& size, const Quat& turn, const Paint& p) {
  size_t v = m.positions.size(), i = m.indices.size();
  Vec3 half = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      // Each face has four vertices of its own, 24 in all, so that edges stay sharp. n picks the
      // side, and u and w span the face: for size (2, 4, 6), the +x face's first corner is (1, -2,
      // -3) before turning.
      Vec3 n(0), u(0), w(0);
      n[axis] = side;
      u[(axis + 1) % 3] = 1;
      w[(axis + 2) % 3] = 1;
      auto corner = static_cast<std::uint32_t>(m.positions.size());
      for (Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
        m.add(at + turn * ((n + u * c.x + w * c.y) * half), turn * n);
      m.triangle(corner, corner + 1, corner + 2);
      m.triangle(corner, corner + 2, corner + 3);
    }
  // Opposite faces were given the same winding, so one of each pair still faces inward until this
  // call.
  faceOutward(m, i, at);
  paint(m, v, p);
}
void box(Mesh& m, const Vec3& at, const Vec3& size, const Paint& p) { box(m, at, size, Quat(1, 0, 0, 0), p); }

}  // namespace sh::shapes
