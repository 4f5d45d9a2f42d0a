#pragma once
// Draws the scene with OpenGL 3.3: every camera in its viewport with its culling mask. Renderers
// outside a camera's view are culled; the rest go in batches of one mesh each, drawn instanced
// (opaque first, the sky behind them, then see-through surfaces far to near). Lighting is done in
// linear colour and written out as sRGB: the sun (the scene's Light) with a shadow map fitted to
// the view, hemispheric ambient light and the world's fog. The quality level picks the shadow
// map's size, the multisampling, the grass density and the view distance, and a change of level
// shows in the next frame. Meshes and textures are uploaded once and kept while in use. The debug
// view adds the gizmos and debug lines.
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Renderer.h"

namespace sh {
class Camera;
class Light;
}

namespace sh::desktop {

// The layers a camera draws: its culling mask, never "Radar" and "Invisible" for the main view.
unsigned drawnLayers(const Camera& camera, bool isMain);

// A view volume as six planes (x, y, z, w with ax + by + cz + w >= 0 inside).
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& viewProjection);
  bool holdsSphere(const Vec3& centre, float radius) const;
};

struct Geometry;

class SceneRenderer {
 public:
  // Compiles the shaders and builds the meshes; false with a reason when GL refuses.
  bool init(std::string& reason);
  void shutdown();
  ~SceneRenderer() { shutdown(); }
  // Draws a triangle in every way the quality levels draw, into targets the size of a window of
  // width x height, and clears it away: a software renderer compiles its shaders for each way of
  // drawing when first used, which would otherwise fall in the first frames of a level.
  void warmUp(int width, int height);

  // Builds and uploads, ahead of their first drawing, what the scene's active renderers need
  // (meshes, placements of instanced ones, textures). beginPreparing takes the list of them as
  // it is now and has a worker thread build their meshes, placements and pictures; prepare
  // uploads what is built for at most budgetMs of this frame (waiting for all of it when 0) and
  // is true once nothing is left. Nothing of the scene may run or change in between.
  void beginPreparing();
  bool prepare(double budgetMs);
  float preparedShare() const;

  // Draws every camera into a framebuffer of width x height pixels.
  void draw(int width, int height, bool gizmos);
  // Renderers drawn in the last draw (all cameras together), the draw calls that took and the
  // triangles they handed to the driver (every pass, before culling).
  int drawnCount() const { return drawn_; }
  int drawCalls() const { return calls_; }
  long drawnTriangles() const { return triangles_; }
  const std::string& glRenderer() const { return glRenderer_; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    Vec3 centre{0};
    float radius = 0;
  };
  struct CustomMesh {
    std::weak_ptr<const Mesh> source;
    GpuMesh gpu;
  };
  // An instanced renderer's placements, uploaded once, in cells of a few metres (each in the
  // builder's order, so any first share of a cell is spread over it) that are culled one by one.
  struct InstanceCell {
    int first = 0, count = 0;
    Vec3 centre{0};
    float radius = 0;
  };
  struct InstanceSet {
    Ref<InstancedRenderer> owner;
    GpuMesh gpu;  // the mesh's buffers with a VAO of its own over the placements
    unsigned instanceVbo = 0;
    int count = 0;
    Vec3 centre{0};
    float radius = 0;
    std::vector<InstanceCell> cells;
  };
  // One instance's data as the shaders read it: placement, normal matrix, colour, texture placement.
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float uv[4];
  };
  struct BatchKey {
    const GpuMesh* mesh;
    unsigned texture;
    Surface surface;
    bool operator<(const BatchKey& o) const {
      return mesh != o.mesh ? mesh < o.mesh : texture != o.texture ? texture < o.texture : surface < o.surface;
    }
  };
  struct Transparent {
    BatchKey key;
    Instance instance;
    float distance;
  };

  GpuMesh upload(const Geometry& g);
  void attachInstanceAttributes(unsigned instanceBuffer);
  const GpuMesh& capsule(float radius, float height);
  const GpuMesh* meshFor(const MeshRenderer& r, Mat4& shape, Vec2& uvScale);
  const GpuMesh* customMesh(const MeshPtr& mesh);
  InstanceSet* instanceSet(const InstancedRenderer& r);
  unsigned texture(const std::string& name);
  void applyQuality();
  bool makeSceneTarget(int width, int height, int samples);
  bool makeShadowMap(int size);
  void collectGarbage();

  void drawCamera(const Camera& camera, bool isMain, int width, int height);
  // The sun's view-projection for a shadow map holding the view out to `reach`.
  Mat4 fitShadow(const Mat4& projection, const Mat4& view, float nearPlane, float reach, const Vec3& towardsSun,
                 Vec3& centre, float& radius);
  void drawShadowPass(const std::map<const GpuMesh*, std::vector<Instance>>& casters, const Mat4& lightViewProj);
  void setSceneUniforms(const Mat4& viewProjection, const Mat4& shadowViewProj, const Vec3& eye, const Vec3& towardsSun,
                        const Light* sun, float shadowReach, float farPlane);
  void drawBatch(const BatchKey& key, const std::vector<Instance>& instances);
  void drawTransparent(std::vector<Transparent>& list);
  void drawInstanceSet(const InstanceSet& set, const InstancedRenderer& owner, const Frustum& frustum, const Vec3& eye);
  void drawSky(const Mat4& viewProjection, const Vec3& eye, const Vec3& towardsSun, const Light* sun);
  void drawGizmos(const Mat4& viewProjection);
  bool instanceOf(const MeshRenderer& r, Instance& out, BatchKey& key, Vec3& centre, float& radius);

  // The scene's surfaces are drawn with program_: litProgram_, or shadowedProgram_ in a view with
  // the sun's shadows.
  unsigned program_ = 0, litProgram_ = 0, shadowedProgram_ = 0, skyProgram_ = 0, depthProgram_ = 0, lineProgram_ = 0;
  unsigned lineVao_ = 0, lineVbo_ = 0, skyVao_ = 0, instanceVbo_ = 0;
  std::map<MeshKind, GpuMesh> meshes_;
  std::map<std::pair<int, int>, GpuMesh> capsules_;  // by radius and height in centimetres
  std::unordered_map<const Mesh*, CustomMesh> custom_;
  std::unordered_map<const InstancedRenderer*, InstanceSet> instanceSets_;
  std::map<std::string, unsigned> textures_;

  // Where the cameras draw: the window, or a target (multisampled, or smaller) resolved or
  // stretched into it.
  unsigned targetFbo_ = 0;
  unsigned sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0, sceneSamples_ = 0;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  int appliedLevel_ = -1;
  int maxSamples_ = 0;
  float viewScale_ = 1.0f;  // the drawn view's size over the window's
  std::set<std::string> reported_;  // quality fallbacks already logged

  // The preparation under way: the renderers in order, how many of them the worker has built
  // and how many are uploaded; the pictures being made.
  struct PictureJob {
    std::string name;
    int size = 0;
    std::future<std::vector<std::uint8_t>> pixels;
  };
  std::vector<Renderer*> preparing_;
  std::atomic<size_t> built_{0};
  size_t prepared_ = 0;
  std::future<void> building_;
  std::vector<PictureJob> pictures_;
  void finishPreparing();
  unsigned uploadTexture(const std::string& name, int size, const std::vector<std::uint8_t>& pixels);

  int drawn_ = 0, calls_ = 0;
  long triangles_ = 0;
  bool ready_ = false;
  std::string glRenderer_;
};

}  // namespace sh::desktop
