#pragma once
// A drawable triangle mesh in its object's local space: positions, normals, texture coordinates
// and vertex colours (multiplied with the material colour), three indices per triangle wound so
// that (b - a) x (c - a) points out of the surface. Built in code, shared between renderers, and
// handed to the front end, which uploads each mesh once.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

struct Mesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position; empty means flat-shaded by the front end
  std::vector<Vec2> uvs;      // one per position, or empty
  std::vector<Color> colors;  // one per position, or empty (white)
  std::vector<std::uint32_t> indices;

  std::uint32_t add(const Vec3& p, const Vec3& n, const Vec2& uv = Vec2(0), const Color& c = Color::white());
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  // Appends another mesh placed by `placement` (normals turned with it) and tinted.
  void append(const Mesh& other, const Mat4& placement, const Color& tint = Color::white());
  // Normals from the triangles, each vertex the area-weighted mean of its faces'.
  void computeNormals();
  // Centre and radius of a sphere holding every position (zero for an empty mesh).
  void bounds(Vec3& centre, float& radius) const;
  bool empty() const { return indices.empty(); }
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace sh
