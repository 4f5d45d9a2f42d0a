/*
 * Stores texture placements by property name, and builds meshes and instance lists the first time
 * they are asked for. The results are kept in mutable members, so the getters can stay const.
 */
#include "platform/engine/render/Renderer.h"

#include <cmath>

#include "platform/engine/Reflection.h"

namespace sh {

namespace {
bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void Material::SetTextureOffset(const std::string& property, const Vec2& offset) {
  // Indexing the map creates a missing entry with its defaults, so setting only the offset leaves
  // the scale at (1, 1). Reading uses find and adds nothing.
  if (finite(offset)) textures_[property].offset = offset;
}

Vec2 Material::GetTextureOffset(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2(0, 0) : it->second.offset;
}

void Material::SetTextureScale(const std::string& property, const Vec2& scale) {
  if (finite(scale)) textures_[property].scale = scale;
}

Vec2 Material::GetTextureScale(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vec2(1, 1) : it->second.scale;
}

const MeshPtr& LazyMesh::get() const {
  if (!mesh_ && build_) {
    mesh_ = build_();
    // Dropping the builder frees what it captured, and a builder that returned null is not run
    // again.
    build_ = nullptr;
  }
  return mesh_;
}

const std::vector<MeshInstance>& InstancedRenderer::instances() const {
  if (!built_ && buildInstances) instances_ = buildInstances();
  // A separate flag, since an empty list is a valid result. It is set even without a builder, so
  // one assigned after the first call is not run.
  built_ = true;
  return instances_;
}

SH_REFLECT(Renderer) {
  cls.field("receiveShadows", &Renderer::receiveShadows);
  cls.method("drawsSurface", &Renderer::drawsSurface);
}

SH_REFLECT(InstancedRenderer) {
  cls.base<Renderer>();
  cls.field("thinsWithQuality", &InstancedRenderer::thinsWithQuality);
}

SH_REFLECT(MeshRenderer) {
  cls.base<Renderer>();
  cls.field("size", &MeshRenderer::size);
}

}  // namespace sh
