#include "platform/engine/physics/CapsuleGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace sh::capsule {

namespace {

// Closest point of the triangle to p, by the region of the triangle's plane p projects into.
DVec3 closestOnTriangle(const DVec3& p, const DVec3& a, const DVec3& b, const DVec3& c) {
  DVec3 ab = b - a, ac = c - a, ap = p - a;
  double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  DVec3 bp = p - b;
  double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  DVec3 cp = p - c;
  double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double sum = va + vb + vc;
  if (!(sum > 0)) return a;  // a triangle of no area: its edges answer instead
  return a + ab * (vb / sum) + ac * (vc / sum);
}

// Closest points of the segments p1-q1 and p2-q2 (either may be a point).
void closestOfSegments(const DVec3& p1, const DVec3& q1, const DVec3& p2, const DVec3& q2, DVec3& c1, DVec3& c2) {
  constexpr double kTiny = 1e-18;
  DVec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  double s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
  } else if (a <= kTiny) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    double c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      double b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// Edge functions of the triangle's plane: true when x (on the plane) lies on the triangle.
bool onFace(const DVec3& x, const DVec3 tri[3], const DVec3& n, double slack) {
  for (int i = 0; i < 3; ++i)
    if (glm::dot(glm::cross(tri[(i + 1) % 3] - tri[i], x - tri[i]), n) < -slack) return false;
  return true;
}

// First time in [0, tMax] at which o + t * d enters the ball of radius r round v.
bool entersBall(const DVec3& o, const DVec3& d, const DVec3& v, double r, double tMax, double& t) {
  DVec3 m = o - v;
  double c = glm::dot(m, m) - r * r, b = glm::dot(m, d);
  if (c <= 0 || b >= 0) return false;
  double a = glm::dot(d, d), disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  return t >= 0 && t <= tMax;
}

// First time in [0, tMax] at which o + t * d comes within r of the segment u-w at a point
// between its ends (s, from u). Entering near an end is the end's ball's answer.
bool entersTube(const DVec3& o, const DVec3& d, const DVec3& u, const DVec3& w, double r, double tMax, double& t,
                double& s) {
  DVec3 e = w - u, m = o - u;
  double ee = glm::dot(e, e);
  if (ee <= 1e-18) return false;
  double md = glm::dot(m, e), dd = glm::dot(d, e);
  // The point's place along the segment moves linearly: it must pass between the ends.
  double s0 = md, s1 = md + tMax * dd;
  if (std::max(s0, s1) < 0 || std::min(s0, s1) > ee) return false;
  DVec3 mp = m - e * (md / ee), dp = d - e * (dd / ee);
  double a = glm::dot(dp, dp);
  if (a <= 1e-18 * glm::dot(d, d)) return false;  // moving along the segment: the ends answer
  double b = glm::dot(mp, dp), c = glm::dot(mp, mp) - r * r;
  if (c <= 0 || b >= 0) return false;
  double disc = b * b - a * c;
  if (disc < 0) return false;
  t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > tMax) return false;
  s = (md + t * dd) / ee;
  return s >= 0 && s <= 1;
}

DVec3 unit(const DVec3& v) {
  double l = glm::length(v);
  return l > 0 ? v / l : DVec3(0);
}

}  // namespace

bool fartherThan(const DVec3& a, const DVec3& b, const DVec3 tri[3], double reach) {
  DVec3 n = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
  double nn = glm::dot(n, n);
  if (!(nn > 0)) return false;
  double sa = glm::dot(n, a - tri[0]), sb = glm::dot(n, b - tri[0]), far = reach * std::sqrt(nn);
  return (sa > far && sb > far) || (sa < -far && sb < -far);
}

Closest closest(const DVec3& a, const DVec3& b, const DVec3 tri[3]) {
  Closest out;
  DVec3 n = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
  double nn = glm::dot(n, n);
  if (nn > 0) {
    double sa = glm::dot(n, a - tri[0]), sb = glm::dot(n, b - tri[0]);
    if ((sa <= 0) != (sb <= 0) || sa == 0) {
      DVec3 x = sa == sb ? a : a + (b - a) * (sa / (sa - sb));
      if (onFace(x, tri, n, 0)) {
        out.onAxis = out.onTriangle = x;
        return out;
      }
    }
  }
  out.distance = HUGE_VAL;
  auto offer = [&](const DVec3& p, const DVec3& q) {
    double d = glm::length(p - q);
    if (d < out.distance) {
      out.distance = d;
      out.onAxis = p;
      out.onTriangle = q;
    }
  };
  offer(a, closestOnTriangle(a, tri[0], tri[1], tri[2]));
  offer(b, closestOnTriangle(b, tri[0], tri[1], tri[2]));
  for (int i = 0; i < 3; ++i) {
    DVec3 p, q;
    closestOfSegments(a, b, tri[i], tri[(i + 1) % 3], p, q);
    offer(p, q);
  }
  return out;
}

// The capsule first touches the triangle where one of its end caps meets the face, an edge or a
// corner, where its side meets a corner, or where its axis passes an edge at its radius; the
// first of these is the contact.
Plane planeOf(const DVec3 tri[3]) {
  Plane p;
  p.n = glm::cross(tri[1] - tri[0], tri[2] - tri[0]);
  p.nn = glm::dot(p.n, p.n);
  if (p.nn > 0) p.unit = p.n / std::sqrt(p.nn);
  return p;
}

Sweep sweep(const Capsule& c, const DVec3& motion, const DVec3 tri[3], double tMax, Contact& out) {
  return sweep(c, motion, tri, planeOf(tri), tMax, out);
}

Sweep sweep(const Capsule& c, const DVec3& motion, const DVec3 tri[3], const Plane& plane, double tMax,
            Contact& out) {
  const double r = c.radius;
  const DVec3& n = plane.n;
  const double nn = plane.nn;
  if (!(nn > 0)) return Sweep::Unsure;
  const DVec3& un = plane.unit;

  // Nothing within reach of the triangle's plane: no contact.
  double sa = glm::dot(un, c.a - tri[0]), sb = glm::dot(un, c.b - tri[0]), sv = glm::dot(un, motion) * tMax;
  double lo = std::min({sa, sb, sa + sv, sb + sv}), hi = std::max({sa, sb, sa + sv, sb + sv});
  if (lo > r + kTouching || hi < -(r + kTouching)) return Sweep::Miss;

  // The axis's distance from the plane bounds its distance from the triangle: only an axis this
  // near the plane can start touching the triangle (or sunk into it).
  const bool oneSide = (sa > 0 && sb > 0) || (sa < 0 && sb < 0);
  if (!oneSide || std::min(std::abs(sa), std::abs(sb)) <= r + kTouching) {
    Closest start = closest(c.a, c.b, tri);
    if (start.distance < kCoreContact) return Sweep::Unsure;
    if (start.distance - r <= kTouching) {
      DVec3 away = (start.onAxis - start.onTriangle) / start.distance;
      if (!(glm::dot(motion, away) < -1.1920929e-7)) return Sweep::Miss;
      out = Contact{0, away, start.onTriangle};
      return Sweep::Hit;
    }
  }

  bool found = false;
  double best = tMax;
  auto take = [&](double t, const DVec3& normal, const DVec3& point) {
    if (t > best || (found && t == best)) return;
    best = t;
    found = true;
    out = Contact{t, unit(normal), point};
  };

  const bool segment = glm::dot(c.b - c.a, c.b - c.a) > 1e-18;
  const double slack = 1e-9 * nn;
  // The end nearer the plane first: when the axis lies on one side of it and that end's cap
  // meets the face, nothing else of the capsule comes as near the plane before, so that is the
  // contact.
  const int nearer = std::abs(sb) < std::abs(sa) ? 1 : 0;
  for (int k = 0; k < (segment ? 2 : 1); ++k) {
    const int end = k == 0 ? nearer : 1 - nearer;
    const DVec3& e = end == 0 ? c.a : c.b;
    double s0 = end == 0 ? sa : sb, s1 = s0 + glm::dot(un, motion) * best;
    // A cap that stays farther from the plane than the radius meets nothing of the triangle.
    if ((s0 > r && s1 > r) || (s0 < -r && s1 < -r)) continue;
    if (std::abs(s0) > r) {
      double side = s0 > 0 ? 1.0 : -1.0, closing = side * glm::dot(un, motion);
      if (closing < 0) {
        double t = (std::abs(s0) - r) / -closing;
        DVec3 x = e + motion * t - un * (side * r);
        if (t <= best && onFace(x, tri, n, slack)) {
          take(t, un * side, x);
          if (k == 0 && oneSide) return Sweep::Hit;
        }
      }
    }
    for (int i = 0; i < 3; ++i) {
      const DVec3 &u = tri[i], &w = tri[(i + 1) % 3];
      double t, s;
      if (entersTube(e, motion, u, w, r, best, t, s)) {
        DVec3 foot = u + (w - u) * s;
        take(t, e + motion * t - foot, foot);
      }
      if (entersBall(e, motion, u, r, best, t)) take(t, e + motion * t - u, u);
    }
  }
  if (segment) {
    const DVec3 axis = c.b - c.a;
    for (int i = 0; i < 3; ++i) {
      const DVec3 &u = tri[i], &w = tri[(i + 1) % 3];
      double t, s;
      // A corner meeting the capsule's side: the corner moves against the capsule.
      if (entersTube(u, -motion, c.a, c.b, r, best, t, s)) take(t, c.a + motion * t + axis * s - u, u);
      // The axis passing an edge at the capsule's radius.
      DVec3 e1 = w - u, m = glm::cross(e1, axis);
      double mm = glm::dot(m, m);
      if (mm <= 1e-12 * glm::dot(e1, e1) * glm::dot(axis, axis)) continue;
      DVec3 um = m / std::sqrt(mm);
      double g0 = glm::dot(um, c.a - u);
      if (std::abs(g0) <= r) continue;
      double side = g0 > 0 ? 1.0 : -1.0, closing = side * glm::dot(um, motion);
      if (closing >= 0) continue;
      t = (std::abs(g0) - r) / -closing;
      if (t > best) continue;
      DVec3 r0 = u - (c.a + motion * t);
      double aa = glm::dot(e1, e1), ee = glm::dot(axis, axis), bb = glm::dot(e1, axis);
      double cc = glm::dot(e1, r0), ff = glm::dot(axis, r0), den = aa * ee - bb * bb;
      if (!(den > 0)) continue;
      s = (bb * ff - cc * ee) / den;
      double k = (ff + s * bb) / ee;
      if (s >= 0 && s <= 1 && k >= 0 && k <= 1) take(t, um * side, u + e1 * s);
    }
  }
  return found ? Sweep::Hit : Sweep::Miss;
}

}  // namespace sh::capsule
