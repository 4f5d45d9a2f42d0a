/*
 * Assembles HUD objects in code and hands the component that drives each display references to its
 * texts, bars and images. Small local helpers make a placed rect, a bar or a caption, and the
 * public builders combine them. BuildLevelMarkers has to run before BuildLevelGuidance, which adds
 * an entry to the manager it returns. The displays and the radar are built once for the scene, the
 * briefing and guidance once for each level that is built.
 */
#include "scenes/GamePlayHud.h"

#include "hud/AmmoCounter.h"
#include "hud/DialgueManager.h"
#include "hud/EnemyHealthBars.h"
#include "hud/PanelSlide.h"
#include "hud/HUDWypoint.h"
#include "hud/PlayerHealhSlider.h"
#include "hud/Radar.h"
#include "hud/RadarView.h"
#include "platform/engine/Layers.h"
#include "platform/engine/render/Renderer.h"
#include "hud/TotalKilledImages.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "scenes/LevelContent.h"
#include "scenes/MenuWidgets.h"

namespace sh {
namespace {

GameObject& child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

// The position is an offset from the anchor, a fraction of the parent: {1, 0} with {-195, 40} lies
// 195 left of and 40 above the bottom right corner.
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
  // The maximum goes first, so that the full value set next lies within the slider's range. The
  // bar starts full and no listener is called.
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
  // Text that took pointer hits could swallow a click meant for a control beneath it.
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
  // Sits on the HUD and not on the bar, because the bar is switched off below and a component on
  // an inactive object gets no updates to show it again.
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
  // The list index runs one behind the number in the name: index 0 holds "kill tally 1".
  tally.AddComponent<TotalKilledImages>().totalKilled = {"kill tally 1", "kill tally 2", "kill tally 3", "kill tally 4"};

  // The current weapon's rounds, low at the bottom right across from the health bar (clear of
  // the dialogue box above it): its name, the count, a reload bar along the bottom and the
  // status line over the panel.
  GameObject& ammo = placed(hud, "AmmoCount", {1, 0}, {-195, 40}, {350, 60});
  Image& backing = ammo.AddComponent<Image>();
  backing.color = Color{0.05f, 0.04f, 0.02f, 0.5f};
  backing.raycastTarget = false;
  AmmoCounter& counter = ammo.AddComponent<AmmoCounter>();
  counter.weaponText = &caption(ammo, "WeaponName", "", {0, 0.5f}, {72, 0}, {124, 40}, 22, TextAnchor::MiddleLeft);
  counter.countText = &caption(ammo, "Rounds", "", {1, 0.5f}, {-120, 0}, {220, 50}, 40, TextAnchor::MiddleRight);
  counter.statusText = &caption(ammo, "Status", "", {1, 1}, {-205, 18}, {390, 30}, 22, TextAnchor::MiddleRight);
  GameObject& reload = placed(ammo, "ReloadBar", {0.5f, 0}, {0, 5}, {330, 6});
  // This bar is full at 1, so it takes a fraction, unlike the health bars, which are full at 100.
  counter.reloadBar = &gauge(reload, {0.95f, 0.8f, 0.35f, 1}, 1.0f);
  reload.SetActive(false);
}

// Two halves meet on layer::Radar: the Radar component gets a marker prefab, and a separate
// orthographic camera draws that layer alone. Both take their scale from kReach, so a change to it
// keeps them in step.
void BuildRadar(GameObject& player, GameObject& view) {
  constexpr float kReach = 60.0f;  // the radar's radius on the plain
  GameObject& centre = child(player, "RadarCentre");
  Radar& radar = centre.AddComponent<Radar>();
  radar.switchDistance = kReach;
  radar.helptransform = &child(centre, "RadarHelper").transform();
  // The builder captures nothing, so it can still run after this function has returned. A
  // reference to a local added here would dangle.
  radar.radarprefab = Prefab("RadarMarker", []() -> GameObject& {
    GameObject& g = GameObject::Create("RadarMarker");
    g.setLayer(layer::Invisible);  // seen by no view until the radar places it
    MeshRenderer& disc = g.AddComponent<MeshRenderer>();
    disc.mesh = MeshKind::Cylinder;
    disc.size = Vec3(9.0f, 0.5f, 9.0f);
    disc.material.color = Color{0.9f, 0.15f, 0.1f, 1};
    disc.shadowCastingMode = ShadowCastingMode::Off;
    return g;
  });

  // Stands at the scene root, not under the player: RadarView gets its centre from the player and
  // its heading from the camera object, which are two different transforms.
  GameObject& corner = GameObject::Create("RadarCamera");
  Camera& camera = corner.AddComponent<Camera>();
  // The mask holds one bit per layer, so terrain and other objects on other layers stay out of
  // this view.
  camera.cullingMask = 1u << layer::Radar;
  camera.depth = 1.0f;
  camera.orthographic = true;
  camera.backgroundColor = Color{0.03f, 0.05f, 0.02f, 1};
  camera.setEnabled(false);  // on with the "minimap" setting
  RadarView& follow = corner.AddComponent<RadarView>();
  follow.centre = &player.transform();
  follow.heading = &view.transform();
  follow.height = 40.0f;  // above the hills round the hunter, close enough to see the dots through the haze
  // A tenth more than the reach, 66 for 60, leaves room at the rim: a disc 9 across centred at 60
  // extends to 64.5.
  follow.range = kReach * 1.1f;
}

namespace {

const Dialogue& introduction() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const Dialogue intro{
      "Warden Amani",
      {"Welcome to the reserve, hunter. I am Amani, the warden here.",
       "Walk with W A S D and look around with the mouse. Shift sprints, C crouches, Z lies you down.",
       "Aim with the right mouse button and fire with the left. Hold the crosshair on an animal to see its health.",
       "The ring out on the plain marks the herd you are after; the counter at the top left says how many are left.",
       "Beat the clock at the top right, and leave the hippos alone: shooting one costs you dearly.",
       "Every kill calls a lion in. Keep your head, and good hunting!"}};
  return intro;
}

// Gives two to four sentences: the herd and the closing line are fixed, poachers and water are
// added if the level has them. The index counts from 0, so index 0 reads "Level 1".
Dialogue briefing(int index, const LevelContent& content) {
  Dialogue d{"Warden Amani", {}};
  // The first group names the herd, as in BuildLevelGuidance, so text and marker agree; a level
  // without animals says "game".
  std::string herd = content.animals.empty() ? std::string("game") : content.animals.front().kind;
  d.sentences.push_back("Level " + std::to_string(index + 1) + ": the " + herd + " herd is under the ring on the plain.");
  if (content.npcCounter) d.sentences.push_back("Poachers are about. Bring enough of them down and the reserve is safe.");
  if (content.water) d.sentences.push_back("There is water here: the hippos keep it, and the deep water drowns.");
  d.sentences.push_back("Watch the clock, and good hunting.");
  return d;
}

}  // namespace

void BuildDialogueBox(GameObject& canvas) {
  // Above the hunter's health gauge, with the text over the Next button's row.
  GameObject& box = placed(canvas, "DialogueBox", {0.5f, 0}, {0, -200}, {900, 190});
  box.AddComponent<Image>().color = Color{0.12f, 0.09f, 0.05f, 0.94f};
  Animator& animator = box.AddComponent<Animator>();
  // The name and type must match the slide's parameter and boolParameter below, since the two are
  // tied only by this string.
  animator.AddParameter("IsOpen", AnimatorParameterType::Bool);
  PanelSlide& slide = box.AddComponent<PanelSlide>();
  slide.parameter = "IsOpen";
  slide.boolParameter = true;
  slide.shownPosition = {0, 190};
  // The same place the box is built at, so it starts hidden. At 190 high, its top edge is then at
  // -200 + 95 = -105, below the screen.
  slide.hiddenPosition = {0, -200};

  // Lives on its own object, apart from the box it drives through the references set below.
  DialgueManager& manager = GameObject::Create("DialogueManager").AddComponent<DialgueManager>();
  manager.dialogue = introduction();
  manager.animator = &animator;
  manager.nameText = &caption(box, "Name", "", {0, 1}, {160, -24}, {260, 34}, 26, TextAnchor::MiddleLeft);  // over the text
  manager.nameText->color = Color{0.98f, 0.8f, 0.35f, 1};
  manager.dialogueText = &caption(box, "Sentence", "", {0.5f, 0.5f}, {0, 5}, {840, 92}, 26, TextAnchor::UpperLeft);
  Button& next = menu::button("ContinueButton", "Next", box, {360, -66}, manager, "DisplayNextSentence");
  // Replaces the rect the button came with. At 44 high it spans -89 to -45 from the box's centre:
  // inside the box's lower edge at -95 and clear of the sentence, which ends at -41.
  next.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {360, -67}, {140, 44});
}

// Trigger and button both belong to the level's counter, so they are shown and hidden with that
// level.
void BuildLevelBriefing(int index, const LevelContent& content, GameObject& counter) {
  DialogueTrigger& trigger = counter.AddComponent<DialogueTrigger>();
  trigger.dialogue = briefing(index, content);
  // The method is bound by name, so this spelling has to match the one DialogueTrigger registers.
  Button& help = menu::button("BriefingButton", "?", counter, {0, 0}, trigger, "TriggerDialoue");
  help.GetComponent<RectTransform>()->Place({0, 1}, {60, -200}, {56, 56});
}

ScreenMarkerManager& BuildLevelMarkers(GameObject& hud) { return child(hud, "LevelMarkers").AddComponent<ScreenMarkerManager>(); }

// Goal and waypoint hang under the level's root and go on and off with it, while the HUD and the
// marker manager are shared by the levels.
void BuildLevelGuidance(const LevelContent& content, GameObject& root, GameObject& hud, ScreenMarkerManager& markers) {
  GameObject& goal = child(root, "HuntGoal");
  Vec3 at = content.animals.empty() ? Vec3(0) : content.animals.front().centre;
  // The height in the content is replaced: over ground at 2 the goal stands at 5. Without animals
  // it stands over the origin.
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
    // The marker moves over the screen, so it must not catch clicks meant for the controls it
    // passes.
    image.raycastTarget = false;
    return g;
  });

  const std::string kind = content.animals.empty() ? std::string("Hunt") : content.animals.front().kind;
  int entry = markers.AddMarker(&goal, "herd", kind + " herd");
  // Uses the index AddMarker returned, not the level number: levels are built on demand, so
  // entries follow the order of building.
  markers.markers[static_cast<size_t>(entry)].offset = Vec3(0, 5, 0);  // its label clear of the waypoint's ring
}

}  // namespace sh
