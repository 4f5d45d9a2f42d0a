#pragma once
// Draws the scene with OpenGL 3.3: every camera in its viewport with its culling mask, every
// visible renderer as its primitive mesh with the material's colour and texture placement, one
// sun light, and the world's fog. The debug view adds the gizmos and debug lines.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Renderer.h"

namespace sh {
class Camera;
}

namespace sh::desktop {

// The layers a camera draws: its culling mask, never "Radar" and "Invisible" for the main view.
unsigned drawnLayers(const Camera& camera, bool isMain);

struct Geometry;

class SceneRenderer {
 public:
  // Compiles the shaders and builds the meshes; false with a reason when GL refuses.
  bool init(std::string& reason);
  void shutdown();
  ~SceneRenderer() { shutdown(); }

  // Draws every camera into a framebuffer of width x height pixels.
  void draw(int width, int height, bool gizmos);
  // Renderers drawn in the last draw (all cameras together).
  int drawnCount() const { return drawn_; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
  };
  const Mesh& capsule(float radius, float height);
  static Mesh upload(const Geometry& g);
  unsigned texture(const std::string& name);
  void drawCamera(const Camera& camera, bool isMain, int width, int height);
  void drawRenderer(const MeshRenderer& r);
  void drawGizmos(const Mat4& viewProjection);

  unsigned program_ = 0, lineProgram_ = 0;
  unsigned lineVao_ = 0, lineVbo_ = 0;
  std::map<MeshKind, Mesh> meshes_;
  std::map<std::pair<int, int>, Mesh> capsules_;  // by radius and height in centimetres
  std::map<std::string, unsigned> textures_;
  int drawn_ = 0;
  bool ready_ = false;
};

}  // namespace sh::desktop
