#include "scenes/GamePlayScene.h"

#include <cmath>
#include <string>

#include "flow/GameManager.h"
#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "flow/Timer.h"
#include "flow/helathbar.h"
#include "npc/instantiateLion.h"
#include "platform/animals/Animal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/PlayerCharacter.h"
#include "scenes/LevelContent.h"

namespace sh {
namespace {

GameObject& child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

GameObject& box(GameObject& parent, const std::string& name, const ContentBox& b) {
  GameObject& g = child(parent, name);
  g.transform().setPosition(b.centre);
  g.transform().setLocalScale(b.size);
  return g;
}

GameObject& makeAnimal(const std::string& kind, Transform* parent) {
  GameObject& g = GameObject::Create(kind, parent);
  g.setTag("Flesh");
  Animal& a = g.AddComponent<Animal>();
  a.objectsTag = "Flesh";
  a.aiTag = kind;
  a.displayName = kind;
  a.startHitPoints = a.hitPoints = AnimalHitPoints(kind);
  return g;
}

void placeGroup(const AnimalGroup& group, GameObject& parent) {
  for (int k = 0; k < group.count; ++k) {
    float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(group.count);
    GameObject& g = makeAnimal(group.kind, &parent.transform());
    g.transform().setPosition(group.centre + Vec3(std::sin(a) * group.radius, 0.0f, std::cos(a) * group.radius));
    g.transform().setRotation(euler(0.0f, static_cast<float>(k) * 47.0f, 0.0f));
  }
}

// Point k of n on the ring, facing its centre.
void ringPlacement(const SpawnRing& ring, int k, Vec3& position, Quat& rotation) {
  float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(std::max(ring.count, 1));
  position = ring.centre + Vec3(std::sin(a) * ring.radius, 0.0f, std::cos(a) * ring.radius);
  rotation = lookRotation(ring.centre - position);
}

GameObject& label(GameObject& parent, const std::string& name, Ref<Text>& field) {
  GameObject& g = child(parent, name);
  field = &g.AddComponent<Text>();
  return g;
}

// A dialog button bound to a method of the manager ("ClickEvents" with its number, or "StartGame").
void button(GameObject& dialog, const std::string& name, GameManager& manager, const std::string& method,
            Value argument = {}) {
  GameObject& g = child(dialog, name);
  g.AddComponent<Button>().onClick.AddCall(manager, method, std::move(argument));
  g.AddComponent<Text>().text = name;
}

GameObject& dialog(GameObject& canvas, const std::string& name) {
  GameObject& d = child(canvas, name);
  d.AddComponent<Image>();
  return d;
}

void buildObjectives(const LevelContent& content, GameObject& root) {
  GameObject& counter = child(root, "AnimalCounter");
  counter.AddComponent<Canvas>();
  label(counter, "totaltext", counter.AddComponent<LevelTriggers>().totaltext);

  GameObject& spawner = child(root, "LionSpawner");
  instantiateLion& lions = spawner.AddComponent<instantiateLion>();
  lions.LionPrefab = Prefab("Lion", []() -> GameObject& { return makeAnimal("Lion", nullptr); });
  lions.waitTime = content.lionWaitTime;
  for (int k = 0; k < content.lionSpawns.count; ++k) {
    Vec3 position;
    Quat rotation;
    ringPlacement(content.lionSpawns, k, position, rotation);
    GameObject& point = child(spawner, "LionPosition" + std::to_string(k));
    point.transform().setPositionAndRotation(position, rotation);
    lions.LionPosition.push_back(&point.transform());
  }

  if (content.npcCounter) {
    GameObject& npcs = child(root, "NpcCounter");
    npcs.AddComponent<Canvas>();
    LevelTrigger& trigger = npcs.AddComponent<LevelTrigger>();
    label(npcs, "Die", trigger.Die);
    label(npcs, "Total", trigger.Total);
    GameObject& panel = child(npcs, "LevelComplete");
    panel.SetActive(false);
    trigger.LevelComplete = &panel;
  }
  if (content.progressBar) child(root, "ProgressBar").AddComponent<helathbar>();
}

GameObject& makePlayer(GameManager& manager) {
  GameObject& player = GameObject::Create("Player");
  player.setTag("Player");
  player.AddComponent<PlayerCharacter>();
  GameObject& weaponRoot = child(player, "Weapons");
  for (int i = 0; i < 5; ++i) {
    GameObject& w = child(weaponRoot, "weapons" + std::to_string(i));
    w.SetActive(false);
    manager.weapons.push_back(&w);
  }
  return player;
}

void buildLevel(int index, const LevelContent& content, GameManager& manager) {
  GameObject& root = GameObject::Create("levels" + std::to_string(index));
  root.SetActive(false);  // the manager switches on the stored level's root only
  manager.levels.push_back(&root);

  GameObject& ground = child(root, "Ground");
  for (const ContentBox& b : content.ground) box(ground, "GroundPiece", b);
  GameObject& cover = child(root, "Cover");
  for (const ContentBox& b : content.cover) box(cover, "CoverPiece", b);
  if (content.water) box(root, "Water", *content.water);
  GameObject& animals = child(root, "Animals");
  for (const AnimalGroup& group : content.animals) placeGroup(group, animals);
  buildObjectives(content, root);

  GameObject& water = GameObject::Create("WaterAnimal" + std::to_string(index));
  water.SetActive(false);
  manager.WaterAnimal.push_back(&water);
  for (const AnimalGroup& group : content.waterAnimals) placeGroup(group, water);

  GameObject& pickups = GameObject::Create("pickUp" + std::to_string(index));
  pickups.SetActive(false);
  manager.pickUp.push_back(&pickups);
  for (const Vec3& p : content.pickups) {
    GameObject& cash = child(pickups, "Cash");
    cash.setTag("pickup");
    cash.transform().setPosition(p);
  }
}

}  // namespace

void BuildGamePlayScene() {
  GameObject& managerObject = GameObject::Create("GameManager");
  GameManager& manager = managerObject.AddComponent<GameManager>();
  AudioSource& emitter = managerObject.AddComponent<AudioSource>();
  emitter.playOnAwake = false;
  manager.clip = ProceduralSound::Make("click");

  GameObject& spawn = GameObject::Create("PlayerSpawnPos0");
  spawn.transform().setPosition({0.0f, 1.0f, 0.0f});
  manager.PlayerSpawnPos.push_back(&spawn.transform());
  manager.Player = &makePlayer(manager);

  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  manager.TouchControlsPanel = &child(canvas, "TouchControlsPanel");
  GameObject& hud = child(canvas, "HUD");
  label(hud, "timertxt", child(hud, "Timer").AddComponent<Timer>().timertxt);

  // Each dialog's buttons carry the ClickEvents number of their role.
  GameObject& pauseDialog = dialog(canvas, "PauseDialogue");
  button(pauseDialog, "ResumeButton", manager, "ClickEvents", 1);
  button(pauseDialog, "MenuButton", manager, "ClickEvents", 3);
  GameObject& completeDialog = dialog(canvas, "LevelCompleteDialogue");
  button(completeDialog, "NextLevelButton", manager, "ClickEvents", 6);
  button(completeDialog, "LevelSelectionButton", manager, "ClickEvents", 4);
  button(completeDialog, "MenuButton", manager, "ClickEvents", 3);
  GameObject& gameOver = dialog(canvas, "gameOverDialogue");
  button(gameOver, "RetryButton", manager, "ClickEvents", 2);
  button(gameOver, "MenuButton", manager, "ClickEvents", 3);
  GameObject& lastLevel = dialog(canvas, "LastLevelComplete");
  button(lastLevel, "MenuButton", manager, "ClickEvents", 3);
  button(lastLevel, "RateButton", manager, "ClickEvents", 5);
  GameObject& startPanel = dialog(canvas, "Startingpanel");
  button(startPanel, "StartButton", manager, "StartGame");
  startPanel.SetActive(false);  // shown by the manager on level 0 only
  manager.PauseDialogue = &pauseDialog;
  manager.LevelCompleteDialogue = &completeDialog;
  manager.gameOverDialogue = &gameOver;
  manager.LastLevelComplete = &lastLevel;
  manager.Startingpanel = &startPanel;

  const auto& table = LevelContentTable();
  for (int i = 0; i < kLevelCount; ++i) buildLevel(i, table[static_cast<size_t>(i)], manager);
}

}  // namespace sh
