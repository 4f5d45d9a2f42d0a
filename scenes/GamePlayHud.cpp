#include "scenes/GamePlayHud.h"

#include "hud/EnemyHealthBars.h"
#include "hud/HUDWypoint.h"
#include "hud/PlayerHealhSlider.h"
#include "hud/TotalKilledImages.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "scenes/LevelContent.h"

namespace sh {
namespace {

GameObject& child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

GameObject& placed(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject& g = child(parent, name);
  g.AddComponent<RectTransform>().Place(anchor, position, size);
  return g;
}

// A bar that shows a value and that the player does not drag.
Slider& gauge(GameObject& g, Color fill, float maximum) {
  Slider& s = g.AddComponent<Slider>();
  s.interactable = false;
  s.raycastTarget = false;
  s.color = fill;
  s.setMaxValue(maximum);
  s.SetValueWithoutNotify(maximum);
  return s;
}

Text& caption(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
              Vec2 size, int fontSize, TextAnchor alignment) {
  Text& t = placed(parent, name, anchor, position, size).AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.raycastTarget = false;
  return t;
}

}  // namespace

void BuildHudDisplays(GameObject& hud, GameObject& view) {
  GameObject& health = placed(hud, "PlayerHealth", {0, 0}, {190, 46}, {300, 26});
  health.AddComponent<PlayerHealhSlider>().healthSlider = &gauge(health, {0.85f, 0.2f, 0.15f, 1}, 100.0f);
  caption(health, "Caption", "Health", {0, 1}, {40, 20}, {120, 30}, 24, TextAnchor::MiddleLeft);

  // The animal under the crosshair: its name over its hit points, shown by EnemyHealthBars.
  GameObject& bar = placed(hud, "EnemyHealthBar", {0.5f, 1}, {0, -150}, {420, 70});
  EnemyHealthBars& bars = hud.AddComponent<EnemyHealthBars>();
  bars.PlayerCamera = view.GetComponent<Camera>();
  bars.lookDistance = 150;  // a rifle's reach on the plain
  bars.PelmoraAITag = "Flesh";
  bars.HealthBarCanvas = &bar;
  bars.healthBarText = &caption(bar, "AnimalName", "", {0.5f, 1}, {0, -18}, {420, 34}, 26, TextAnchor::MiddleCenter);
  GameObject& slider = placed(bar, "AnimalHealth", {0.5f, 0}, {0, 16}, {380, 18});
  bars.healthBarSlider = &gauge(slider, {0.9f, 0.75f, 0.2f, 1}, 100.0f);
  bar.SetActive(false);

  GameObject& tally = placed(hud, "TotalKilled", {0, 1}, {290, -40}, {52, 52});
  Image& picture = tally.AddComponent<Image>();
  picture.sprite = "kill tally";
  picture.raycastTarget = false;
  tally.AddComponent<TotalKilledImages>().totalKilled = {"kill tally 1", "kill tally 2", "kill tally 3", "kill tally 4"};
}

ScreenMarkerManager& BuildLevelMarkers(GameObject& hud) { return child(hud, "LevelMarkers").AddComponent<ScreenMarkerManager>(); }

void BuildLevelGuidance(const LevelContent& content, GameObject& root, GameObject& hud, ScreenMarkerManager& markers) {
  GameObject& goal = child(root, "HuntGoal");
  Vec3 at = content.animals.empty() ? Vec3(0) : content.animals.front().centre;
  at.y = GroundHeight(content, at) + 3.0f;
  goal.transform().setPosition(at);

  GameObject& waypoint = child(root, "Waypoint");
  HUDWypoint& marker = waypoint.AddComponent<HUDWypoint>();
  marker.hud = &hud;
  marker.target = &goal;
  marker.HudMarker = Prefab("WaypointMarker", [] () -> GameObject& {
    GameObject& g = GameObject::Create("WaypointMarker");
    g.AddComponent<RectTransform>().Place({0, 0}, {0, 0}, {34, 34});
    Image& image = g.AddComponent<Image>();
    image.sprite = "waypoint";
    image.color = {1.0f, 0.85f, 0.25f, 0.95f};
    image.raycastTarget = false;
    return g;
  });

  const std::string kind = content.animals.empty() ? std::string("Hunt") : content.animals.front().kind;
  int entry = markers.AddMarker(&goal, "herd", kind + " herd");
  markers.markers[static_cast<size_t>(entry)].offset = Vec3(0, 5, 0);  // its label clear of the waypoint's ring
}

}  // namespace sh
