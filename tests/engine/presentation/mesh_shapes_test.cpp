#include <map>
#include <string>
#include <utility>

#include "engine/EngineFixture.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/render/RenderSettings.h"

using namespace sh;

namespace {

class MeshShapesTest : public EngineTest {};

// A closed surface wound outward: every edge is met once each way by two triangles, no triangle
// is a sliver of no area, and the enclosed volume is positive.
void expectClosedOutward(const Mesh& m, float& volume) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  volume = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    std::uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
    const Vec3 &a = m.positions[i[0]], &b = m.positions[i[1]], &c = m.positions[i[2]];
    ASSERT_GT(glm::length(glm::cross(b - a, c - a)), 1e-7f) << "triangle " << t / 3 << " has no area";
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    for (int k = 0; k < 3; ++k) ++edges[{i[k], i[(k + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " is used twice the same way";
    ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
  }
  EXPECT_GT(volume, 0) << "wound inward";
}

// At every level of detail an ellipsoid is closed, faces outward, reaches its full radii along
// each axis (a coarse body is as long as a fine one) and holds most of its volume; a straight and a
// bent tube are closed and face outward too, the bent one with no caps inside.
TEST_F(MeshShapesTest, EveryPartIsClosedAndFacesOutwardAtEveryLevel) {
  const Vec3 radii(0.3f, 0.5f, 1.2f);
  for (int level = 0; level < shapes::kDetailLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    shapes::DetailScope scope(level);
    float volume = 0;
    Mesh e;
    shapes::ellipsoid(e, Vec3(0), radii, shapes::flat(Color::white()));
    expectClosedOutward(e, volume);
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& p : e.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_NEAR(hi.z - lo.z, 2 * radii.z, 1e-4f) << "the full length";
    EXPECT_NEAR(hi.x - lo.x, 2 * radii.x, 1e-4f) << "the full width";
    EXPECT_NEAR(hi.y - lo.y, 2 * radii.y, 1e-4f) << "the full height";
    EXPECT_GT(volume, 0.6f * 4.18879f * radii.x * radii.y * radii.z);

    Mesh straight;
    shapes::tube(straight, Vec3(0), Vec3(0, 1, 0), 0.2f, 0.1f, shapes::flat(Color::white()), 8, 3);
    expectClosedOutward(straight, volume);

    Mesh bent;
    shapes::tube(bent, {{0, 0, 0}, {0, -0.4f, 0.05f}, {0.1f, -0.8f, 0.3f}, {0.1f, -1.0f, 0.6f}}, {0.12f, 0.1f, 0.08f, 0.05f},
                 shapes::flat(Color::white()), 6);
    expectClosedOutward(bent, volume);
    EXPECT_EQ(bent.colors.size(), bent.positions.size());
    Mesh antler;
    shapes::horn(antler, {{0, 0, 0}, {0.1f, 0.2f, 0}, {0.15f, 0.4f, 0.05f}, {0.1f, 0.5f, 0.1f}}, 0.03f, shapes::flat(Color::white()));
    ASSERT_FALSE(antler.empty());
  }
}

// A quality level with a shorter detail distance turns bodies coarser nearer the eye; the usual
// distances hold at a level that keeps them, and a scope still shows the finest.
TEST_F(MeshShapesTest, ALevelWithAShorterDetailDistanceTurnsBodiesCoarserSooner) {
  auto levelAt = [](float detailDistance, float metres, float fieldOfView = 60.0f) {
    std::vector<QualityLevel> levels = {{"Near"}, {"Usual"}};
    levels[0].detailDistance = detailDistance;
    QualitySettings::SetLevels(levels, 0);
    return shapes::DetailFor(metres, fieldOfView, 0);
  };
  struct Case {
    float detailDistance, metres;
    int level;
  } cases[] = {{1.0f, 10, 0}, {1.0f, 30, 1}, {1.0f, 60, 2}, {1.0f, 90, 3},
               {0.4f, 3, 0},  {0.4f, 10, 1}, {0.4f, 20, 2}, {0.4f, 40, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(levelAt(c.detailDistance, c.metres), c.level) << c.metres << " m at a detail distance of " << c.detailDistance;
  EXPECT_EQ(levelAt(0.4f, 40, 6.0f), 0) << "through a scope";
  EXPECT_EQ(levelAt(0.0f, 5), levelAt(0.1f, 5)) << "a detail distance of nothing is held to the shortest";
  QualitySettings::Reset();
  EXPECT_LT(QualitySettings::levels().front().detailDistance, 1.0f) << "the lowest level saves on bodies";
  EXPECT_EQ(QualitySettings::levels().back().detailDistance, 1.0f) << "the highest draws them as made";
}

}  // namespace
