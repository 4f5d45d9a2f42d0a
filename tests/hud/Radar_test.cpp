/*
 * Checks a radar that gives each tagged animal two markers, one riding on the animal and one held
 * at the radar's edge, and shows one or the other by switching layers. The fixture places the
 * animals before the radar and wires everything inside one construction block. The tests then let
 * more than two seconds pass, since the radar does not start sorting markers before that. Both
 * marker lists are compared with the animals by index, so their order matters throughout.
 */
#include "engine/EngineFixture.h"
#include "hud/Radar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"

using namespace sh;

namespace {

class RadarTest : public EngineTest {
 protected:
  // A radar at the origin with a 10-unit radius over animals at `at`; the marker template
  // carries `templateTag`.
  Radar& build(const std::vector<Vec3>& at, const std::string& templateTag = "Untagged") {
    Engine::get().beginConstruction();
    for (size_t i = 0; i < at.size(); ++i) {
      GameObject& g = GameObject::Create("Animal" + std::to_string(i));
      g.setTag("Flesh");
      g.transform().setPosition(at[i]);
      animals.push_back(&g);
    }
    GameObject& centre = GameObject::Create("RadarCentre");
    Radar& radar = centre.AddComponent<Radar>();
    radar.switchDistance = 10.0f;
    radar.helptransform = &GameObject::Create("Helper", &centre.transform()).transform();
    // The tag is captured by value because the factory may run after build's argument is gone.
    radar.radarprefab = Prefab("Blip", [templateTag]() -> GameObject& {
      GameObject& g = GameObject::Create("Blip");
      g.setTag(templateTag);
      return g;
    });
    Engine::get().endConstruction();
    return radar;
  }
  static int layerOf(const Ref<GameObject>& g) { return g->layer(); }
  std::vector<GameObject*> animals;
};

TEST_F(RadarTest, IdleUnlessTheMiniMapKeyHoldsOne) {
  for (int stored : {-1, 0, 2}) {  // -1: absent
    // The reset destroys the previous round's animals, so the stored pointers must go too, or the
    // indices would refer to dead objects.
    animals.clear();
    Engine::reset();
    Prefs::UseMemory();
    if (stored >= 0) Prefs::SetInt("minimap", stored);
    // The animal at 40 is outside the radius of 10. A running radar would pull its border marker
    // in to 10, so finding it still at 40 shows that the radar is idle.
    Radar& radar = build({{3, 0, 0}, {40, 0, 0}});
    seconds(3);
    // The markers are made even when the radar is idle; only the sorting is left out.
    ASSERT_EQ(radar.radarMarkers().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(layerOf(radar.radarMarkers()[i]), layer::Default) << stored;
      EXPECT_EQ(layerOf(radar.borderMarkers()[i]), layer::Default) << stored;
      EXPECT_TRUE(approxEqual(radar.borderMarkers()[i]->transform().position(), animals[i]->transform().position()));
    }
  }
}

TEST_F(RadarTest, InsideOutsideAndTheBorderOnTheSphere) {
  Prefs::SetInt("minimap", 1);
  Radar& radar = build({{5, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 30, 0}, {0, -30, 0}});
  // One second is inside the two-second wait, and the later 1.1 s brings the total to 2.1 s.
  seconds(1);
  EXPECT_FALSE(radar.startradar);
  EXPECT_EQ(layerOf(radar.radarMarkers()[0]), layer::Default) << "nothing moves in the first two seconds";
  seconds(1.1f);
  ASSERT_TRUE(radar.startradar);
  struct Expect {
    int marker, border;
    Vec3 borderAt;
  };
  // For an animal outside, the border point is its direction from the centre scaled to the radius:
  // {20, 0, 0} becomes {10, 0, 0}. For one inside, the border marker sits on the animal and is
  // invisible.
  const Expect expected[] = {{layer::Radar, layer::Invisible, {5, 0, 0}},
                             {layer::Radar, layer::Invisible, {10, 0, 0}},  // exactly at the radius: inside
                             {layer::Invisible, layer::Radar, {10, 0, 0}},
                             {layer::Invisible, layer::Radar, {0, 10, 0}},  // straight above: not flattened
                             {layer::Invisible, layer::Radar, {0, -10, 0}}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(layerOf(radar.radarMarkers()[i]), expected[i].marker) << i;
    EXPECT_EQ(layerOf(radar.borderMarkers()[i]), expected[i].border) << i;
    Vec3 b = radar.borderMarkers()[i]->transform().position();
    EXPECT_NEAR(glm::length(b - expected[i].borderAt), 0.0f, 1e-3f) << i;
    EXPECT_EQ(radar.radarMarkers()[i]->name(), "radarprefab");
    EXPECT_EQ(radar.borderMarkers()[i]->name(), "Blip");
    EXPECT_EQ(radar.radarMarkers()[i]->transform().parent(), &animals[i]->transform());
  }
}

TEST_F(RadarTest, NothingTaggedLeavesBothListsEmpty) {
  Prefs::SetInt("minimap", 1);
  Radar& radar = build({});
  seconds(3);
  EXPECT_TRUE(radar.radarMarkers().empty());
  EXPECT_TRUE(radar.borderMarkers().empty());
}

TEST_F(RadarTest, DestroyedAnimalIsSkippedAndTheOthersKeepTheirPairs) {
  Prefs::SetInt("minimap", 1);
  Radar& radar = build({{3, 0, 0}, {30, 0, 0}, {0, 0, 4}});
  seconds(2.1f);
  Destroy(animals[0]);
  frames(1);
  EXPECT_FALSE(radar.radarMarkers()[0]) << "the markers go with their animal";
  // The two survivors swap sides: animal 1 comes in from 30 to 5 and animal 2 goes out from 4 to
  // 40. If the lists had closed up after the loss, the wrong markers would change.
  animals[1]->transform().setPosition({0, 0, 5});
  animals[2]->transform().setPosition({0, 0, -40});
  frames(1);
  ASSERT_EQ(radar.radarMarkers().size(), 3u);
  EXPECT_EQ(layerOf(radar.radarMarkers()[1]), layer::Radar);
  EXPECT_EQ(layerOf(radar.borderMarkers()[2]), layer::Radar);
  EXPECT_NEAR(glm::length(radar.borderMarkers()[2]->transform().position() - Vec3(0, 0, -10)), 0.0f, 1e-3f);
}

TEST_F(RadarTest, DestroyStepGoesByTagNotByTheMarkersName) {
  for (const std::string tag : {"Untagged", "radarprefab"}) {
    animals.clear();
    Engine::reset();
    Prefs::UseMemory();
    Radar& radar = build({{3, 0, 0}}, tag);
    // The stray carries the tag without being a radar marker, so the search finds it in both
    // rounds.
    GameObject& other = GameObject::Create("Stray");
    other.setTag("radarprefab");
    frames(1);
    radar.DestroypreviousRadarPrefabs();
    frames(1);
    bool tagged = tag == "radarprefab";
    // One animal has two markers, so a tagged template gives 2 + 1 stray = 3. With an untagged
    // template only the stray is found, although the radar marker is named radarprefab.
    EXPECT_EQ(radar.radarprefabname.size(), tagged ? 3u : 1u);
    EXPECT_EQ(static_cast<bool>(radar.radarMarkers()[0]), !tagged) << tag;
    EXPECT_EQ(static_cast<bool>(radar.borderMarkers()[0]), !tagged) << tag;
  }
}

}  // namespace
