#pragma once
// Closed-form contact geometry of a capsule (the points within `radius` of its axis segment)
// against one triangle: the closest points, and the first contact of a capsule moving in a
// straight line. The character's moves meet the terrain's height field through these, face by
// face, instead of an iterative convex cast per face.
#include <glm/vec3.hpp>

namespace sh::capsule {

using DVec3 = glm::dvec3;

struct Capsule {
  DVec3 a, b;  // the axis's end points (the centres of the end caps)
  double radius = 0;
};

struct Closest {
  double distance = 0;  // between the axis and the triangle
  DVec3 onAxis{0}, onTriangle{0};
};

// Closest points between the axis segment and the triangle (distance 0 where the axis meets it).
Closest closest(const DVec3& a, const DVec3& b, const DVec3 tri[3]);

// True when the whole axis lies farther than `reach` from the triangle's plane (so from the
// triangle): a cheap test before closest().
bool fartherThan(const DVec3& a, const DVec3& b, const DVec3 tri[3], double reach);

// Axis closer to the triangle than this: the capsule is sunk to its core, where the contact
// direction is not defined by closest points; callers hand such a case to the general solver.
constexpr double kCoreContact = 1e-3;
// A capsule starting this close to a face counts as touching it (as the general convex cast
// does): it is stopped at once if it moves into the face and not at all otherwise.
constexpr double kTouching = 1e-3;

enum class Sweep { Miss, Hit, Unsure };

struct Contact {
  double t = 0;       // fraction of the motion travelled at first contact
  DVec3 normal{0};    // unit, from the triangle towards the capsule
  DVec3 point{0};     // on the triangle
};

// A triangle's plane: the cross product of its edges from the first corner, its squared length
// and the unit normal (0 for a triangle of no area).
struct Plane {
  DVec3 n{0};
  double nn = 0;
  DVec3 unit{0};
};
Plane planeOf(const DVec3 tri[3]);

// First contact within the fraction [0, tMax] of `motion` (the whole move). Unsure when the
// capsule starts sunk to its core (see kCoreContact), or the triangle has no area.
Sweep sweep(const Capsule& c, const DVec3& motion, const DVec3 tri[3], double tMax, Contact& out);
// The same with the triangle's plane worked out beforehand (planeOf).
Sweep sweep(const Capsule& c, const DVec3& motion, const DVec3 tri[3], const Plane& plane, double tMax,
            Contact& out);

}  // namespace sh::capsule
