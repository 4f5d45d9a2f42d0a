#pragma once
// Renderers: a primitive mesh drawn with a material. Each renderer owns its material, so a
// texture offset set on one object does not move another's.
#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Ground };
// On: drawn and casts; ShadowsOnly: not drawn, its shadow is.
enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

struct Material {
  std::string name;
  Color color = Color::white();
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
  // Whether the renderer's surface is drawn (shadows-only renderers are not).
  bool drawsSurface() const { return shadowCastingMode != ShadowCastingMode::ShadowsOnly; }
};

class MeshRenderer : public Renderer {
 public:
  MeshKind mesh = MeshKind::Box;
  // Box: full extents; sphere: diameter in x; capsule and cylinder: diameter in x, height in y;
  // plane and ground: extents in x and z. The object's scale applies on top.
  Vec3 size{1, 1, 1};
};

}  // namespace sh
