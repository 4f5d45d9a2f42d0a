/*
 * Grows a mesh vertex by vertex or by copying in another mesh, and derives its normals and
 * bounding sphere. Adding extends the four vertex arrays together, which keeps them in step when
 * they start at equal length.
 */
#include "platform/engine/render/Mesh.h"

namespace sh {

std::uint32_t Mesh::add(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c) {
  positions.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  colors.push_back(c);
  return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::append(const Mesh& other, const Mat4& placement, const Color& tint) {
  auto base = static_cast<std::uint32_t>(positions.size());
  // The inverse transpose keeps normals square to a surface scaled unevenly: with x doubled, (1,
  // 1, 0) turns to (0.5, 1, 0) before normalising. The placement must therefore be invertible.
  glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(placement)));
  for (size_t i = 0; i < other.positions.size(); ++i) {
    Vec3 n = i < other.normals.size() ? normalizedOrZero(turn * other.normals[i]) : Vec3(0, 1, 0);
    Vec2 uv = i < other.uvs.size() ? other.uvs[i] : Vec2(0);
    Color c = i < other.colors.size() ? other.colors[i] : Color::white();
    add(Vec3(placement * Vec4(other.positions[i], 1)), n, uv, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
  }
  for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

void Mesh::computeNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product is left unnormalised because its length is twice the triangle's area,
    // which gives the weighting.
    Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    n = normalizedOrZero(n);
    // Vertices without a usable face still get a unit normal.
    if (n == Vec3(0)) n = vec::up;
  }
}

void Mesh::bounds(Vec3& centre, float& radius) const {
  if (positions.empty()) {
    centre = Vec3(0);
    radius = 0;
    return;
  }
  Vec3 lo = positions[0], hi = positions[0];
  for (const Vec3& p : positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  centre = (lo + hi) * 0.5f;
  // Half the box's diagonal: a 2 by 2 by 1 box gives 1.5. The sphere holds every position but need
  // not be the smallest.
  radius = glm::length(hi - lo) * 0.5f;
}

}  // namespace sh
