#pragma once
// Renderers: a primitive mesh drawn with a material. Each renderer owns its material, so a
// texture offset set on one object does not move another's.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

// Custom: the renderer's own mesh (customMesh).
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Ground, Custom };
// On: drawn and casts; ShadowsOnly: not drawn, its shadow is.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// How a surface takes the light: lit and opaque (or see-through by the colour's alpha); water,
// with a moving ripple pattern that mirrors the sky; foliage, lit from both sides and swaying
// in the wind by its texture coordinate v (0 at the root, 1 at the tip); glow, a light of its own
// (a muzzle flash): unlit, seen from both sides and added onto what is behind it.
enum class Surface { Lit, Water, Foliage, Glow };

struct Material {
  std::string name;
  Color color = Color::white();
  Surface surface = Surface::Lit;
  // Picture of the main texture by name; empty draws the plain colour.
  std::string mainTexture;

  // Offset and scale of a texture property ("_MainTex" for the main texture); unknown names read
  // as offset (0, 0) and scale (1, 1).
  void SetTextureOffset(const std::string& property, const Vec2& offset);
  Vec2 GetTextureOffset(const std::string& property) const;
  void SetTextureScale(const std::string& property, const Vec2& scale);
  Vec2 GetTextureScale(const std::string& property) const;

 private:
  struct Placement {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  std::map<std::string, Placement> textures_;
};

class Renderer : public Component {
 public:
  Material material;
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  // The view's own weapon: the main camera draws it after the world, over it, so that it never
  // sinks into a rock or a tree the hunter stands against.
  bool viewModel = false;
  // Whether the renderer's surface is drawn (shadows-only renderers are not).
  bool drawsSurface() const { return shadowCastingMode != ShadowCastingMode::ShadowsOnly; }
  bool castsShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }
};

// Builds a mesh the first time it is drawn, so that a headless run never makes what only
// drawing needs; the built mesh is kept for the renderer's life.
class LazyMesh {
 public:
  LazyMesh() = default;
  LazyMesh(MeshPtr mesh) : mesh_(std::move(mesh)) {}
  LazyMesh(std::function<MeshPtr()> build) : build_(std::move(build)) {}
  const MeshPtr& get() const;
  bool built() const { return mesh_ != nullptr; }
  explicit operator bool() const { return mesh_ || build_; }

 private:
  mutable MeshPtr mesh_;
  mutable std::function<MeshPtr()> build_;
};

class MeshRenderer : public Renderer {
 public:
  MeshKind mesh = MeshKind::Box;
  // Box: full extents; sphere: diameter in x; capsule and cylinder: diameter in x, height in y;
  // plane and ground: extents in x and z; custom: a scale of the custom mesh. The object's scale
  // applies on top.
  Vec3 size{1, 1, 1};
  LazyMesh customMesh;  // drawn when mesh is Custom
};

// One placement of an instanced mesh: where, and a tint multiplied with the material colour.
struct MeshInstance {
  Mat4 placement{1.0f};
  Color tint = Color::white();
};

// Many copies of one mesh in one draw (grass tufts, pebbles), placed in the object's space. The
// placements are built on first draw like the mesh. With thinsWithQuality the front end draws the
// first share of them that the quality level's grass density asks for, so the builder should
// shuffle them evenly over the area.
class InstancedRenderer : public Renderer {
 public:
  LazyMesh mesh;
  std::function<std::vector<MeshInstance>()> buildInstances;
  bool thinsWithQuality = true;
  float drawDistance = 0.0f;  // beyond this distance from the eye the batch is left out; 0: no limit
  const std::vector<MeshInstance>& instances() const;

 private:
  mutable std::vector<MeshInstance> instances_;
  mutable bool built_ = false;
};

}  // namespace sh
