#pragma once
// Small convex parts for meshes made in code (animal and person bodies, their gear): ellipsoids,
// tapered tubes, bent horns and boxes, appended to a mesh facing outward and coloured per vertex
// by a paint, a function of the vertex's position.
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Mesh.h"

namespace sh::shapes {

using Paint = std::function<Color(const Vec3& at)>;

// How finely the parts made while a scope lives are divided: level 0 as asked, 1 to 3 coarser,
// for bodies seen from afar. The level is the making thread's own.
inline constexpr int kDetailLevels = 4;
class DetailScope {
 public:
  explicit DetailScope(int level);
  ~DetailScope();
  DetailScope(const DetailScope&) = delete;
  DetailScope& operator=(const DetailScope&) = delete;

 private:
  int saved_;
};
// The level of detail for a body `distance` away seen through a vertical field of view of
// `fieldOfView` degrees: finer through a scope, coarser sooner at a quality level with a shorter
// detail distance, and kept at `current` near a boundary so the body does not flicker between two.
int DetailFor(float distance, float fieldOfView, int current);

Color mix(const Color& a, const Color& b, float t);  // t clamped to [0, 1]
Color shade(const Color& c, float f);
Paint flat(const Color& c);

// An ellipsoid with its radii along its own axes, turned by `turn` and centred at `at`.
void ellipsoid(Mesh& m, const Vec3& at, const Vec3& radii, const Quat& turn, const Paint& p);
void ellipsoid(Mesh& m, const Vec3& at, const Vec3& radii, const Paint& p);
// A tapered tube from a to b in `lengthwise` bands, closed at both ends.
void tube(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Paint& p, int sides = 8, int lengthwise = 1);
// A tube through `points`, of radius `radii[i]` at each (as many as the points), closed at both
// ends: one surface round the bends, with no caps inside it.
void tube(Mesh& m, const std::vector<Vec3>& points, const std::vector<float>& radii, const Paint& p, int sides = 8);
// A bent horn or beam through its points, thinning from `root` to a quarter of it at the tip.
void horn(Mesh& m, const std::vector<Vec3>& points, float root, const Paint& p);
// A machined rod from a to b (radius ra at a, rb at b): smooth sides and flat caps with edges of
// their own, the sides painted `side` and the caps `cap` (a scope's glass, a bore's dark mouth).
void rod(Mesh& m, const Vec3& a, const Vec3& b, float ra, float rb, const Color& side, const Color& cap, int sides = 14);
// A box of full extents `size`, turned by `turn` and centred at `at`, with flat faces.
void box(Mesh& m, const Vec3& at, const Vec3& size, const Quat& turn, const Paint& p);
void box(Mesh& m, const Vec3& at, const Vec3& size, const Paint& p);

}  // namespace sh::shapes
