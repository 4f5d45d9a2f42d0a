/*
 * Checks cameras, renderers, materials, quality settings, gizmos and debug lines without a window,
 * by calling the engine and comparing the numbers and lists it returns. The projection tests
 * assume a 1280 by 720 screen, so the view's centre is pixel (640, 360) and y grows upwards. Fog,
 * quality, the gizmo colour and the debug lines are reached through static names, so a test that
 * changes them relies on the engine being reset. Most tests build a small world with the camera
 * helper, change one thing at a time and look at the result again.
 */
#include "engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Gizmos.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"

using namespace sh;

namespace {

class RenderTest : public EngineTest {
 protected:
  // Each call makes another object with its own camera, so a test can hold several at once. They
  // all share one name and differ only by tag, which is what Camera::main() goes by.
  Camera& camera(const std::string& tag = "MainCamera") {
    auto& g = GameObject::Create("Main Camera");
    g.setTag(tag);
    return g.AddComponent<Camera>();
  }
};

TEST_F(RenderTest, CameraProjectsPointsAheadAndBehind) {
  Camera& cam = camera();
  cam.transform().setPosition({0, 1, 0});
  cam.transform().setEulerAngles({0, 90, 0});  // looking along +x

  // The point lies straight ahead at the camera's own height, so it lands on the centre of the
  // screen. The z of a screen point is the distance along the view, here 10 - 0 = 10.
  Vec3 ahead = cam.WorldToScreenPoint({10, 1, 0});
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  EXPECT_NEAR(ahead.z, 10, 1e-4) << "depth along the view, in world units";

  Vec3 upLeft = cam.WorldToScreenPoint({10, 2, 1});  // up and to the left (+z is left when facing +x)
  EXPECT_LT(upLeft.x, 640);
  EXPECT_GT(upLeft.y, 360);

  // A point behind the camera still gets a result, and its negative depth is the only sign of it.
  // Callers that place markers must test z before they use x and y.
  Vec3 behind = cam.WorldToScreenPoint({-5, 1, 0});
  EXPECT_NEAR(behind.z, -5, 1e-4);

  // The top edge of the view at depth d is d * tan(fov/2) above the axis.
  float top = 10 * std::tan(30 * kDeg2Rad);
  // With a half angle of 30 degrees the top edge at depth 10 is about 5.77 above the axis, which
  // must map to the last row, 720. This ties the default field of view to 60 degrees, measured
  // vertically.
  EXPECT_NEAR(cam.WorldToScreenPoint({10, 1 + top, 0}).y, 720, 1e-2);
}

TEST_F(RenderTest, ViewportRayAndMatricesAgreeWithTheProjection) {
  Camera& cam = camera();
  cam.transform().setPosition({3, 2, 1});
  cam.transform().setEulerAngles({20, 45, 0});
  Ray centre = cam.ViewportPointToRay({0.5f, 0.5f, 0});
  EXPECT_LT(glm::length(centre.direction - cam.transform().forward()), 1e-5f);
  // Rays start on the near plane and not at the eye. In the centre of the view the two are exactly
  // nearClipPlane apart; towards the edges the distance would be larger.
  EXPECT_NEAR(glm::distance(centre.origin, cam.transform().position()), cam.nearClipPlane, 1e-4);

  Vec3 world{7, -1, 12};
  Vec3 screen = cam.WorldToScreenPoint(world);
  // Projects a point and shoots a ray back through the resulting pixel: it must point from the
  // camera to the same world point, so the two conversions are inverses.
  Ray through = cam.ScreenPointToRay(screen);
  Vec3 toPoint = glm::normalize(world - cam.transform().position());
  EXPECT_LT(glm::length(through.direction - toPoint), 1e-4f);

  // The matrices must give the same pixel as WorldToScreenPoint. Dividing by w gives -1 to 1, and
  // halving and adding 0.5 gives 0 to 1, which is scaled by the screen size. Before the division w
  // is the view depth, hence the comparison with screen.z.
  Vec4 clip = cam.projectionMatrix() * cam.worldToCameraMatrix() * Vec4(world, 1);
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280, screen.x, 1e-2);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720, screen.y, 1e-2);
  EXPECT_NEAR(clip.w, screen.z, 1e-4);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledOneTaggedSo) {
  // Made first but not tagged as main, so creation order alone would pick the wrong camera.
  Camera& radar = camera("Untagged");
  Camera& first = camera();
  Camera& second = camera();
  EXPECT_EQ(Camera::main(), &first);
  first.setEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  // Switching off the whole object must count just like disabling the component. With both tagged
  // cameras out there is no fallback to the untagged one, and main() is null.
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  radar.depth = 1;
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&radar});
}

TEST_F(RenderTest, CullingMaskSelectsTheRenderersACameraDraws) {
  Camera& cam = camera();
  // The mask has one bit per layer. Clearing the bits of two layers leaves every other layer
  // drawn, including the one a new object starts on.
  cam.cullingMask = LayerMask::kAll & ~(1u << layer::Radar) & ~(1u << layer::Invisible);
  auto& ground = GameObject::Create("ground").AddComponent<MeshRenderer>();
  ground.mesh = MeshKind::Ground;
  auto& marker = GameObject::Create("marker").AddComponent<MeshRenderer>();
  marker.gameObject().setLayer(layer::Radar);
  EXPECT_EQ(cam.visibleRenderers(), std::vector<Renderer*>{&ground});
  // Back on a layer the mask lets through, the marker can now only be left out because its
  // renderer is disabled. This keeps the two reasons apart.
  marker.gameObject().setLayer(layer::Default);
  marker.setEnabled(false);
  EXPECT_EQ(cam.visibleRenderers(), std::vector<Renderer*>{&ground});
}

TEST_F(RenderTest, TextureOffsetsArePerPropertyAndPerRenderer) {
  auto& a = GameObject::Create("water").AddComponent<MeshRenderer>();
  auto& b = GameObject::Create("river").AddComponent<MeshRenderer>();
  a.material.SetTextureOffset("_MainTex", {0, -2});
  a.material.SetTextureScale("_MainTex", {0.25f, 0.5f});
  EXPECT_EQ(a.material.GetTextureOffset("_MainTex"), Vec2(0, -2));
  EXPECT_EQ(a.material.GetTextureScale("_MainTex"), Vec2(0.25f, 0.5f));
  EXPECT_EQ(a.material.GetTextureOffset("_BumpMap"), Vec2(0, 0));
  EXPECT_EQ(b.material.GetTextureOffset("_MainTex"), Vec2(0, 0));
  // One NaN component rejects the whole offset: y stays -2 and does not become 1.
  a.material.SetTextureOffset("_MainTex", {NAN, 1});
  EXPECT_EQ(a.material.GetTextureOffset("_MainTex"), Vec2(0, -2));
}

TEST_F(RenderTest, FogAndQualityStartAfreshWithTheWorld) {
  RenderSettings::fog = true;
  RenderSettings::fogDensity = 0.03f;
  RenderSettings::fogColor = {0.22f, 0.65f, 0.77f, 0.5f};
  // The second argument false changes the level but puts off the expensive part, which
  // expensiveChangesApplied() then reports.
  QualitySettings::SetQualityLevel(0, false);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_FALSE(QualitySettings::expensiveChangesApplied());
  // A level outside 0 to 2 is logged and ignored, not clamped, so the level stays at 0.
  QualitySettings::SetQualityLevel(7);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(log().count("quality level 7 does not exist (0 to 2)"), 1);

  // Resetting the engine must undo all the static changes above, or one world's fog and quality
  // would leak into the next.
  Engine::reset();
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
  EXPECT_EQ(QualitySettings::current().name, "High");
}

// Scene-view drawing as the waypoint markers do it.
class Marker : public Component {
 public:
  // The colour is static state that applies to the draws after it, so it is set before each shape.
  // It is left red on purpose of the last check in the test below: the next collection must not
  // start with it.
  void OnDrawGizmos() override {
    Gizmos::color = Color::green();
    Gizmos::DrawSphere(transform().position(), 1);
    Gizmos::color = Color::red();
    Gizmos::DrawRay(transform().position(), vec::forward);
  }
};

TEST_F(RenderTest, GizmosAreGatheredFreshOnEachCollect) {
  GameObject::Create("a").AddComponent<Marker>();
  auto& hidden = GameObject::Create("b");
  hidden.AddComponent<Marker>();
  hidden.SetActive(false);
  const auto& drawn = Gizmos::Collect();
  // One marker gives a sphere and a ray. The inactive object's marker would make it four if it
  // were drawn.
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].shape, DebugShape::Sphere);
  EXPECT_EQ(drawn[0].color, Color::green());
  EXPECT_EQ(drawn[1].b, vec::forward);
  EXPECT_EQ(Gizmos::Collect().size(), 2u);
  EXPECT_EQ(Gizmos::color, Color::white()) << "colour is not carried between collections";
}

TEST_F(RenderTest, DebugLinesLastTheirFrameOrTheirDuration) {
  // DrawRay takes a direction and DrawLine an end point. Without a duration the ray lasts for the
  // current frame only.
  Debug::DrawRay({0, 0, 0}, {0, 0, 5}, Color::red());
  Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::white(), 0.5f);
  EXPECT_EQ(Debug::lines().size(), 2u);
  frames(1, 0.1f);
  ASSERT_EQ(Debug::lines().size(), 1u);
  EXPECT_EQ(Debug::lines()[0].b, Vec3(1, 0, 0));
  // Six frames of 0.1 s have now passed, 0.6 s in all, which is beyond the line's 0.5 s.
  frames(5, 0.1f);
  EXPECT_TRUE(Debug::lines().empty());
}

}  // namespace
