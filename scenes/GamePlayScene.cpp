#include "scenes/GamePlayScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "audio/Music_Controller.h"
#include "audio/musicVolumeAdjustScript.h"
#include "flow/GameManager.h"
#include "flow/LevelTrigger.h"
#include "flow/LevelTriggers.h"
#include "flow/Timer.h"
#include "flow/helathbar.h"
#include "flow/pause.h"
#include "flow/playerPreferenceManagerScript.h"
#include "npc/instantiateLion.h"
#include "player/CameraControl.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Controls.h"
#include "platform/kit/NpcPrefabs.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"
#include "platform/kit/Prefabs.h"
#include "platform/markers/ScreenMarkerManager.h"
#include "scenes/GamePlayHud.h"
#include "scenes/LevelContent.h"
#include "scenes/LevelNavigation.h"
#include "scenes/LevelNpcs.h"
#include "scenes/LightBeam.h"
#include "scenes/Terrain.h"
#include "scenes/Vegetation.h"
#include "scenes/MenuWidgets.h"
#include "scenes/SettingsScreen.h"
#include "flow/SettingsKeys.h"
#include "hud/AmmoCounter.h"
#include "hud/TimedPanel.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/MeshShapes.h"
#include "platform/engine/animation/Animator.h"
#include "platform/kit/WaterZone.h"
#include "player/Checkpoint.h"
#include "player/CheckpointController.h"
#include "player/ContactEvent.h"
#include "player/FollowPlayer.h"
#include "player/KeepOnGround.h"
#include "player/PAthFollow.h"
#include "player/PlayerFall.h"
#include "player/Rotation1.h"
#include "player/UNderWater.h"
#include "player/pani.h"
#include "player/pickup.h"
#include "player/weapon_collector.h"

namespace sh {
namespace {

constexpr Vec3 kSpawnPoint{0.0f, 1.0f, 0.0f};

GameObject& child(GameObject& parent, const std::string& name) { return GameObject::Create(name, &parent.transform()); }

MeshRenderer& paint(GameObject& g, MeshKind mesh, const Vec3& size, const Color& color) {
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.size = size;
  r.material.color = color;
  return r;
}

// A static box that blocks the way: in the collision world and in the baked navigation mesh.
GameObject& solid(GameObject& parent, const std::string& name, const ContentBox& b, int layer) {
  GameObject& g = child(parent, name);
  g.setLayer(layer);
  g.transform().setPosition(b.centre);
  BoxCollider& c = g.AddComponent<BoxCollider>();
  c.size = b.size;
  c.navigationStatic = true;
  return g;
}

MeshRenderer& drawMesh(GameObject& g, LazyMesh mesh) {
  MeshRenderer& r = g.AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Custom;
  r.customMesh = std::move(mesh);
  return r;
}

// A column of light standing on the object, `size` across and high, in `colour`.
void lightBeam(GameObject& g, const Vec3& size, const Color& colour) {
  MeshRenderer& r = drawMesh(g, LazyMesh(LightBeam));
  r.size = size;
  r.material.color = colour;
  r.material.surface = Surface::Glow;
  r.shadowCastingMode = ShadowCastingMode::Off;
  r.receiveShadows = false;
}

// Grass over a chunk of the terrain: many tufts in one instanced batch, near the eye only,
// thinned by the quality level; made on first draw.
void grass(const LevelContent& content, const Terrain& terrain, GameObject& chunk, int column, int row) {
  GameObject& g = child(chunk, "Grass");
  g.setLayer(layer::Ground);
  InstancedRenderer& r = g.AddComponent<InstancedRenderer>();
  r.mesh = LazyMesh(GrassTuft);
  r.buildInstances = [&content, &terrain, column, row] { return GrassInstances(content, terrain, column, row); };
  r.material.surface = Surface::Foliage;
  r.shadowCastingMode = ShadowCastingMode::Off;
  r.drawDistance = 60.0f;
}

// The level's terrain: one static mesh on the ground layer, walked on and baked, drawn in chunks
// whose meshes (and grass) are made on first draw.
void buildGround(const LevelContent& content, GameObject& root) {
  GameObject& ground = child(root, "Ground");
  const Terrain& terrain = TerrainOf(content);
  GameObject& plain = child(ground, "Plain");
  plain.setLayer(layer::Ground);
  MeshCollider& collider = plain.AddComponent<MeshCollider>();
  collider.sharedMesh = terrain.collisionMesh();
  collider.navigationStatic = true;
  GameObject& surround = child(ground, "Surround");
  surround.setLayer(layer::Ground);
  MeshCollider& beyond = surround.AddComponent<MeshCollider>();
  beyond.sharedMesh = terrain.surroundCollision();
  beyond.navigationStatic = false;
  drawMesh(surround, LazyMesh([&terrain] { return terrain.surroundMesh(); })).material.mainTexture = "ground detail";
  for (int row = 0; row < terrain.chunkRows(); ++row)
    for (int column = 0; column < terrain.chunkColumns(); ++column) {
      GameObject& chunk = child(plain, "Chunk" + std::to_string(row) + "_" + std::to_string(column));
      chunk.setLayer(layer::Ground);
      drawMesh(chunk, LazyMesh([&terrain, column, row] { return terrain.chunkMesh(column, row); }))
          .material.mainTexture = "ground detail";
      grass(content, terrain, chunk, column, row);
    }
}

// A piece of cover set on the ground: sunk to the lowest ground under it, so it never floats on
// a slope.
ContentBox onGround(const LevelContent& content, ContentBox b) {
  b.centre.y += TerrainOf(content).lowestUnder(b.centre.x, b.centre.z, b.size.x * 0.5f, b.size.z * 0.5f);
  return b;
}

// An acacia: its trunk blocks the way, its flat crown is drawn only (shots and animals pass under it).
void acacia(GameObject& parent, const std::string& name, const ContentBox& b, unsigned seed) {
  GameObject& trunk = solid(parent, name, b, layer::Default);
  float height = b.size.y;
  drawMesh(trunk, LazyMesh([seed, height] { return AcaciaTrunk(seed, height); }));
  GameObject& crown = child(trunk, "Crown");
  crown.transform().setLocalPosition(Vec3(0, height * 0.5f, 0));
  drawMesh(crown, LazyMesh([seed, height] { return AcaciaCrown(seed, height * 1.25f); }));
}

void buildCover(const LevelContent& content, GameObject& root) {
  GameObject& cover = child(root, "Cover");
  int n = 0;
  for (const CoverPiece& piece : content.cover) {
    const ContentBox b = onGround(content, piece.box);
    unsigned seed = content.seed * 1000u + static_cast<unsigned>(n);
    std::string index = std::to_string(n++);
    Vec3 size = b.size;
    switch (piece.kind) {
      case CoverKind::Rock:
        drawMesh(solid(cover, "Rock" + index, b, layer::Default), LazyMesh([seed, size] { return RockMesh(seed, size); }));
        break;
      case CoverKind::Bush:
        drawMesh(solid(cover, "Bush" + index, b, layer::Default), LazyMesh([seed, size] { return BushMesh(seed, size); }));
        break;
      case CoverKind::Tree: acacia(cover, "Tree" + index, b, seed); break;
    }
  }
  // More acacias further out, where nothing of the hunt happens, so the plain does not look bare.
  const Terrain& terrain = TerrainOf(content);
  int k = 0;
  for (const Vec2& spot : GroveSpots(content, terrain)) {
    unsigned seed = content.seed * 1000u + 500u + static_cast<unsigned>(k);
    float height = 4.5f + static_cast<float>(seed % 7u) * 0.4f;
    ContentBox b{{spot.x, height * 0.5f, spot.y}, {1.0f, height, 1.0f}};
    acacia(cover, "Acacia" + std::to_string(k++), onGround(content, b), seed);
  }
}

// The water's surface as a sheet over the bed: clear and sandy where it is shallow, deep green
// further in.
MeshPtr waterSheet(const LevelContent& content, const ContentBox& b) {
  const Terrain& terrain = TerrainOf(content);
  float surface = b.centre.y + b.size.y * 0.5f;
  const Color shallow{0.5f, 0.52f, 0.4f, 0.45f}, deep{0.1f, 0.26f, 0.32f, 0.9f};
  auto m = std::make_shared<Mesh>();
  int nx = std::max(2, static_cast<int>(b.size.x / 4.0f)), nz = std::max(2, static_cast<int>(b.size.z / 4.0f));
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      float x = (static_cast<float>(i) / static_cast<float>(nx) - 0.5f) * b.size.x;
      float z = (static_cast<float>(j) / static_cast<float>(nz) - 0.5f) * b.size.z;
      float depth = surface - terrain.heightAt(b.centre.x + x, b.centre.z + z);
      float t = clamp01(depth / 0.6f);
      Color c{shallow.r + (deep.r - shallow.r) * t, shallow.g + (deep.g - shallow.g) * t, shallow.b + (deep.b - shallow.b) * t,
              shallow.a + (deep.a - shallow.a) * t};
      m->add({x, 0, z}, vec::up, {x / 8.0f, z / 8.0f}, c);
    }
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (nx + 1) + i); };
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      m->triangle(at(i, j), at(i, j + 1), at(i + 1, j));
      m->triangle(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
    }
  return m;
}

// The water: a trigger on the water layer, so it blocks neither shots nor walking and is left
// out of the navigation mesh; the hippos keep to it. Its top is the level's water surface, drawn
// as a rippling sheet over the bed. Its texture runs with the current, the kit's water zone covers
// it, and the level's underwater check rides on the player with the same surface. Where the water
// is deep its face is darker.
void buildWater(const LevelContent& content, const ContentBox& b, GameObject& root) {
  GameObject& water = child(root, "Water");
  water.setLayer(layer::Water);
  water.transform().setPosition(b.centre);
  BoxCollider& c = water.AddComponent<BoxCollider>();
  c.size = b.size;
  c.isTrigger = true;
  c.navigationStatic = false;
  GameObject& surface = child(water, "Surface");
  surface.setLayer(layer::Water);
  surface.transform().setLocalPosition(Vec3(0, b.size.y * 0.5f, 0));
  MeshRenderer& r = drawMesh(surface, LazyMesh([&content, &b] { return waterSheet(content, b); }));
  r.material.color = Color{1, 1, 1, 0.99f};
  r.material.surface = Surface::Water;
  r.shadowCastingMode = ShadowCastingMode::Off;
  r.material.mainTexture = "water";
  surface.AddComponent<pani>().scrollSpeed = 0.05f;
  water.AddComponent<WaterZone>();

  float level = *WaterSurface(content);
  if (const std::optional<ContentBox>& deep = content.surroundings.deepWater) {
    GameObject& face = child(root, "DeepWater");
    face.setLayer(layer::Water);
    face.transform().setPosition(Vec3(deep->centre.x, level + 0.01f, deep->centre.z));
    MeshRenderer& dark = paint(face, MeshKind::Plane, Vec3(deep->size.x, 1, deep->size.z), Color{0.04f, 0.12f, 0.22f, 0.92f});
    dark.material.surface = Surface::Water;
    dark.shadowCastingMode = ShadowCastingMode::Off;
  }

  GameObject& check = child(root, "UnderWater");
  check.AddComponent<FollowPlayer>();
  UNderWater& under = check.AddComponent<UNderWater>();
  under.waterLevel = level;
  under.soundClip = ProceduralSound::Make("splash");
  check.AddComponent<AudioSource>().playOnAwake = false;
}

// The kit's animals of one group, evenly on its circle. A kind the animal package does not know
// is left out with one log line.
void placeGroup(const LevelContent& content, const AnimalGroup& group, GameObject& parent) {
  std::optional<AnimalKind> kind = KindFromName(group.kind);
  if (!kind) {
    Log::Write("Unknown animal kind " + group.kind);
    return;
  }
  for (int k = 0; k < group.count; ++k) {
    float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(group.count);
    Vec3 at = group.centre + Vec3(std::sin(a) * group.radius, 0.0f, std::cos(a) * group.radius);
    at.y = GroundHeight(content, at);
    BuildAnimal(*kind, at, static_cast<float>(k) * 47.0f, &parent.transform());
  }
}

// Point k of n on the level's lion ring, on the ground there, facing the ring's centre.
void ringPlacement(const LevelContent& content, int k, Vec3& position, Quat& rotation) {
  const SpawnRing& ring = content.lionSpawns;
  float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(std::max(ring.count, 1));
  position = ring.centre + Vec3(std::sin(a) * ring.radius, 0.0f, std::cos(a) * ring.radius);
  position.y = GroundHeight(content, position);
  rotation = lookRotation(ring.centre - position);
}

// A HUD label hung from a corner of the screen (anchor), in reference pixels.
GameObject& label(GameObject& parent, const std::string& name, Ref<Text>& field, Vec2 anchor, Vec2 position,
                  TextAnchor alignment) {
  GameObject& g = child(parent, name);
  g.AddComponent<RectTransform>().Place(anchor, position, {260, 48});
  Text& t = g.AddComponent<Text>();
  t.fontSize = 30;
  t.alignment = alignment;
  field = &t;
  return g;
}

// A dialog button bound to a method of the manager ("ClickEvents" with its number, or "StartGame").
void button(GameObject& dialog, const std::string& name, const std::string& caption, float y, GameManager& manager,
            const std::string& method, Value argument = {}, menu::ClickSound sound = menu::ClickSound::Scene) {
  menu::button(name, caption, dialog, {0, y}, manager, method, std::move(argument), sound);
}

// The level's music and the pause dialog's settings screen. The music starts at the stored
// volume and then follows the screen's slider, so a change is heard while the game is paused.
void buildPauseSettings(GameObject& pauseDialog) {
  GameObject& prefs = GameObject::Create("Playerpreferences");
  prefs.AddComponent<playerPreferenceManagerScript>();
  GameObject& music = buildMusic("LevelMusic", "levelTheme");
  music.AddComponent<musicVolumeAdjustScript>().playerPreference = &prefs;
  Button& open = menu::openButton("SettingsButton", "Settings", pauseDialog, {0, -140}, nullptr, nullptr);
  SettingsScreen settings = buildSettingsScreen(pauseDialog, prefs, {}, nullptr);  // drawn over the dialog
  menu::alsoShow(open, *settings.panel);
  Music_Controller& follow = music.AddComponent<Music_Controller>();
  follow.volume = settings.music;
  follow.music = music.GetComponent<AudioSource>();
}

// A dialog: a dimmed screen and a card holding its title and up to three buttons. Every dialog's
// card is the same, so one opened over another (the last level's over the level-complete one)
// hides the other's buttons.
GameObject& dialog(GameObject& canvas, const std::string& name, const std::string& title) {
  GameObject& d = menu::panel(name, canvas, true);
  menu::card(d, {0, 10}, {640, 440});
  menu::label("Title", title, d, {0, 170}, 40);
  return d;
}

void buildObjectives(int index, const LevelContent& content, GameObject& root) {
  GameObject& counter = child(root, "AnimalCounter");
  counter.AddComponent<Canvas>().scaleMode = Canvas::ScaleMode::Expand;  // scaled as the HUD beside it
  counter.AddComponent<RectTransform>().Fill();
  Ref<Text> caption;
  label(counter, "AnimalsLeft", caption, {0, 1}, {150, -40}, TextAnchor::MiddleLeft);
  caption->text = "Animals left";
  label(counter, "totaltext", counter.AddComponent<LevelTriggers>().totaltext, {0, 1}, {345, -40},
        TextAnchor::MiddleLeft);
  BuildLevelBriefing(index, content, counter);

  GameObject& spawner = child(root, "LionSpawner");
  instantiateLion& lions = spawner.AddComponent<instantiateLion>();
  lions.LionPrefab = AnimalPrefab(AnimalKind::Lion);
  lions.waitTime = content.lionWaitTime;
  for (int k = 0; k < content.lionSpawns.count; ++k) {
    Vec3 position;
    Quat rotation;
    ringPlacement(content, k, position, rotation);
    GameObject& point = child(spawner, "LionPosition" + std::to_string(k));
    point.transform().setPositionAndRotation(position, rotation);
    lions.LionPosition.push_back(&point.transform());
  }

  if (content.npcCounter) {
    GameObject& npcs = child(root, "NpcCounter");
    npcs.AddComponent<Canvas>().scaleMode = Canvas::ScaleMode::Expand;
    npcs.AddComponent<RectTransform>().Fill();
    LevelTrigger& trigger = npcs.AddComponent<LevelTrigger>();
    Ref<Text> npcCaption;
    label(npcs, "PoachersDown", npcCaption, {0, 1}, {150, -90}, TextAnchor::MiddleLeft);
    npcCaption->text = "Poachers down";
    label(npcs, "Die", trigger.Die, {0, 1}, {400, -90}, TextAnchor::MiddleLeft);
    label(npcs, "Total", trigger.Total, {0, 1}, {455, -90}, TextAnchor::MiddleLeft);
    GameObject& panel = child(npcs, "LevelComplete");
    panel.SetActive(false);
    trigger.LevelComplete = &panel;
  }
  if (content.progressBar) child(root, "ProgressBar").AddComponent<helathbar>();
}

// --- the hunter's surroundings --------------------------------------------------------------

// A point of the content on the ground there.
Vec3 onGround(const LevelContent& content, Vec3 p, float above = 0.0f) {
  p.y = GroundHeight(content, p) + above;
  return p;
}

// A trigger volume (blocks nothing; shots pass through it).
BoxCollider& triggerBox(GameObject& g, const Vec3& size, const Vec3& centre = Vec3(0)) {
  BoxCollider& c = g.AddComponent<BoxCollider>();
  c.size = size;
  c.center = centre;
  c.isTrigger = true;
  c.navigationStatic = false;
  return c;
}

// The colour a weapon's pickup glows in, by weapon number.
Color weaponColour(int number) {
  static const Color colours[] = {{0.8f, 0.8f, 0.8f, 1}, {0.3f, 0.8f, 1.0f, 1}, {1.0f, 0.55f, 0.2f, 1},
                                  {0.9f, 0.3f, 0.9f, 1}, {1.0f, 0.25f, 0.25f, 1}};
  return colours[std::clamp(number, 1, 5) - 1];
}

// A weapon pickup: the gun on a crate in a beam of its colour, and the HUD panel that names it.
// A weapon already available is not laid out: its pickup would only take the later ones away.
void placeWeaponPickup(const LevelContent& content, const WeaponPickup& w, GameObject& parent, GameObject& hud) {
  if (Prefs::GetInt(keys::UnlockWeapon) >= w.weaponNumber - 1) return;
  std::vector<WeaponSetup> kinds = DefaultWeapons();
  int i = std::clamp(w.weaponNumber, 1, static_cast<int>(kinds.size())) - 1;
  const WeaponSetup& kind = kinds[static_cast<size_t>(i)];

  GameObject& pick = child(parent, "Weapon" + std::to_string(w.weaponNumber) + "_" + kind.name);
  pick.transform().setPosition(onGround(content, w.at));
  paint(pick, MeshKind::Box, Vec3(0.9f, 0.4f, 0.6f), Color{0.42f, 0.34f, 0.2f, 1}).material.mainTexture = "wood";
  GameObject& gun = child(pick, "Gun");
  gun.transform().setLocalPosition(Vec3(0, 0.55f, 0));
  paint(gun, MeshKind::Box, Vec3(0.12f, 0.16f, 0.4f + kind.range / 500.0f), Color{0.12f, 0.12f, 0.12f, 1});
  lightBeam(child(pick, "Beam"), Vec3(1.1f, 4.0f, 1.1f), weaponColour(w.weaponNumber));
  triggerBox(pick, Vec3(1.4f, 2.0f, 1.4f), Vec3(0, 1.0f, 0));
  pick.AddComponent<AudioSource>().playOnAwake = false;

  GameObject& panel = child(hud, "GunPickPanel" + std::to_string(w.weaponNumber));
  panel.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 160}, {760, 90});
  panel.AddComponent<Image>().color = Color{0, 0, 0, 0.55f};
  char line[160];
  std::snprintf(line, sizeof line, "%s unlocked: damage %.0f, range %.0f, magazine %d, %d spare. Tab switches weapons",
                AmmoCounter::DisplayName(kind.name).c_str(), kind.damage, kind.range, kind.magazineSize, kind.reserve);
  Ref<Text> text;
  label(panel, "Text", text, {0.5f, 0.5f}, {0, 0}, TextAnchor::MiddleCenter)
      .GetComponent<RectTransform>()
      ->Place({0.5f, 0.5f}, {0, 0}, {740, 80});
  text->text = line;
  text->color = weaponColour(w.weaponNumber);
  panel.AddComponent<TimedPanel>().seconds = 4.0f;
  panel.SetActive(false);

  weapon_collector& collector = pick.AddComponent<weapon_collector>();
  collector.weaponNumber = w.weaponNumber;
  collector.pickGun = ProceduralSound::Make("pickup");
  collector.ShowGunPickPanel = &panel;
}

// A few bundles of banknotes dropped in a heap, each with its paper band, lying on the ground at
// the origin. One mesh shared by every cash item.
MeshPtr cashHeap() {
  static const MeshPtr heap = [] {
    auto m = std::make_shared<Mesh>();
    const Color note{0.62f, 0.74f, 0.46f, 1}, band{0.98f, 0.86f, 0.3f, 1};
    struct Bundle {
      Vec3 at;
      float yaw;
    };
    constexpr Bundle kBundles[] = {{{-0.06f, 0.04f, 0.02f}, 10.0f}, {{0.1f, 0.04f, -0.05f}, -25.0f}, {{0.0f, 0.12f, 0.0f}, 55.0f}};
    for (const Bundle& b : kBundles) {
      Quat turn = angleAxis(b.yaw, vec::up);
      shapes::box(*m, b.at, Vec3(0.34f, 0.08f, 0.16f), turn, shapes::flat(note));
      shapes::box(*m, b.at, Vec3(0.07f, 0.09f, 0.172f), turn, shapes::flat(band));
    }
    return MeshPtr(m);
  }();
  return heap;
}

// Cash: counted by the player's cash collector, then picked up. The trigger stands `at.y` over
// the ground; the notes lie on the ground under it in a small gold beam that shows them over the
// grass.
void placeCash(const LevelContent& content, const Vec3& at, const std::string& name, GameObject& parent) {
  GameObject& cash = child(parent, name);
  cash.transform().setPosition(onGround(content, at, at.y));
  GameObject& notes = child(cash, "Notes");
  notes.transform().setPosition(onGround(content, at));
  drawMesh(notes, LazyMesh(cashHeap)).shadowCastingMode = ShadowCastingMode::Off;
  lightBeam(child(notes, "Glow"), Vec3(0.8f, 2.0f, 0.8f), Color{1.0f, 0.85f, 0.3f, 1});  // seen over the grass
  triggerBox(cash, Vec3(1.0f, 1.2f, 1.0f));
  pickup& counter = cash.AddComponent<pickup>();
  // After the count: the item goes at once (the counter comes first among its handlers).
  ContactEvent& picked = cash.AddComponent<ContactEvent>();
  picked.otherTag = "pickup";
  picked.onContact.AddCall(counter, "Pick");
}

// The chain of beacons the first level leads the hunter on with; only the next one shows.
void buildCheckpoints(const LevelContent& content, GameObject& root) {
  const std::vector<Vec3>& points = content.surroundings.checkpoints;
  if (points.empty()) return;
  GameObject& chain = child(root, "Checkpoints");
  CheckpointController& controller = chain.AddComponent<CheckpointController>();
  for (size_t i = 0; i < points.size(); ++i) {
    GameObject& g = child(chain, "Checkpoint" + std::to_string(i));
    g.transform().setPosition(onGround(content, points[i]));
    lightBeam(child(g, "Beacon"), Vec3(1.6f, 9.0f, 1.6f), Color{1.0f, 0.6f, 0.15f, 1});
    triggerBox(g, Vec3(2.0f, 3.0f, 2.0f), Vec3(0, 1.5f, 0));
    controller.CheckpointsList.push_back(&g.AddComponent<Checkpoint>());
  }
}

// The waypoints of a loop, on the ground, under their own object.
void buildLoop(const LevelContent& content, const Loop& loop, PAthFollow& walker, GameObject& route) {
  for (size_t i = 0; i < loop.size(); ++i) {
    GameObject& point = child(route, "Waypoint" + std::to_string(i));
    point.transform().setPosition(onGround(content, loop[i]));
    walker.wayPointList.push_back(&point.transform());
  }
}

// The park's jeep on its track: it stops for traffic in front (the warden) and hurries on when
// followed.
void buildJeep(const LevelContent& content, GameObject& root) {
  const Loop& loop = content.surroundings.jeepLoop;
  if (loop.empty()) return;
  GameObject& jeep = child(root, "Jeep");
  jeep.transform().setPositionAndRotation(onGround(content, loop.back()), lookRotation(loop.front() - loop.back()));
  BoxCollider& body = jeep.AddComponent<BoxCollider>();
  body.center = Vec3(0, 0.85f, 0);
  body.size = Vec3(1.9f, 1.3f, 4.0f);
  body.navigationStatic = false;
  jeep.AddComponent<Rigidbody>().isKinematic = true;
  const Color olive{0.36f, 0.4f, 0.22f, 1};
  GameObject& hull = child(jeep, "Body");
  hull.transform().setLocalPosition(Vec3(0, 0.8f, 0));
  paint(hull, MeshKind::Box, Vec3(1.9f, 0.8f, 4.0f), olive);
  GameObject& cab = child(jeep, "Cab");
  cab.transform().setLocalPosition(Vec3(0, 1.5f, -0.3f));
  paint(cab, MeshKind::Box, Vec3(1.8f, 0.6f, 1.6f), Color{0.3f, 0.34f, 0.18f, 1});
  GameObject& screen = child(jeep, "Windscreen");
  screen.transform().setLocalPosition(Vec3(0, 1.55f, 0.55f));
  paint(screen, MeshKind::Box, Vec3(1.7f, 0.5f, 0.05f), Color{0.6f, 0.8f, 0.9f, 0.5f});
  int n = 0;
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.3f, 1.3f}) {
      GameObject& wheel = child(jeep, "Wheel" + std::to_string(n++));
      wheel.transform().setLocalPosition(Vec3(x, 0.4f, z));
      wheel.transform().setLocalRotation(euler(0, 0, 90));
      paint(wheel, MeshKind::Cylinder, Vec3(0.8f, 0.3f, 0.8f), Color{0.08f, 0.08f, 0.08f, 1});
    }
  AudioSource& engine = jeep.AddComponent<AudioSource>();
  engine.playOnAwake = false;
  PAthFollow& drive = jeep.AddComponent<PAthFollow>();
  drive.distanceToTruck = 8.0f;
  drive.speed = 5.0f;
  drive.Rotate_Speed = 2.0f;
  jeep.AddComponent<KeepOnGround>();
  buildLoop(content, loop, drive, child(root, "JeepTrack"));
}

// A game warden on his round: traffic for the jeep, grumbling when held up again and again.
void buildWarden(const LevelContent& content, GameObject& root) {
  const Loop& loop = content.surroundings.wardenLoop;
  if (loop.empty()) return;
  GameObject& warden = child(root, "Warden");
  warden.setTag("traffic");
  warden.transform().setPositionAndRotation(onGround(content, loop.back()), lookRotation(loop.front() - loop.back()));
  CapsuleCollider& body = warden.AddComponent<CapsuleCollider>();
  body.center = Vec3(0, 0.9f, 0);
  body.radius = 0.35f;
  body.height = 1.8f;
  body.isTrigger = true;  // seen by the jeep, in nobody's way
  body.navigationStatic = false;
  warden.AddComponent<Rigidbody>().isKinematic = true;
  GameObject& torso = child(warden, "Torso");
  torso.transform().setLocalPosition(Vec3(0, 1.05f, 0));
  paint(torso, MeshKind::Capsule, Vec3(0.5f, 0.9f, 0.5f), Color{0.55f, 0.5f, 0.32f, 1});
  GameObject& legs = child(warden, "Legs");
  legs.transform().setLocalPosition(Vec3(0, 0.4f, 0));
  paint(legs, MeshKind::Cylinder, Vec3(0.36f, 0.8f, 0.36f), Color{0.35f, 0.3f, 0.2f, 1});
  GameObject& head = child(warden, "Head");
  head.transform().setLocalPosition(Vec3(0, 1.68f, 0));
  paint(head, MeshKind::Sphere, Vec3(0.28f), Color{0.36f, 0.24f, 0.16f, 1});
  GameObject& hat = child(head, "Hat");
  hat.transform().setLocalPosition(Vec3(0, 0.12f, 0));
  paint(hat, MeshKind::Cylinder, Vec3(0.5f, 0.06f, 0.5f), Color{0.7f, 0.62f, 0.4f, 1});
  Animator& animator = warden.AddComponent<Animator>();
  animator.AddParameter("Walk", AnimatorParameterType::Bool);
  AudioSource& voice = warden.AddComponent<AudioSource>();
  voice.playOnAwake = false;
  voice.clip = ProceduralSound::Make("voice");
  PAthFollow& walk = warden.AddComponent<PAthFollow>();
  walk.distanceToTruck = -3.0f;
  walk.walkMan = true;
  walk.speed = 1.4f;
  warden.AddComponent<KeepOnGround>();
  buildLoop(content, loop, walk, child(root, "WardenRound"));
}

// A wind pump: a lattice tower with its wheel of vanes turning in the wind.
void buildWindPump(const LevelContent& content, const Vec3& at, int index, GameObject& root) {
  GameObject& pump = child(root, "WindPump" + std::to_string(index));
  pump.transform().setPosition(onGround(content, at));
  const Color steel{0.55f, 0.56f, 0.58f, 1};
  GameObject& tower = solid(pump, "Tower", {pump.transform().position() + Vec3(0, 3.5f, 0), {0.5f, 7.0f, 0.5f}}, layer::Default);
  paint(tower, MeshKind::Box, Vec3(0.5f, 7.0f, 0.5f), steel);
  GameObject& wheel = child(pump, "Wheel");
  wheel.transform().setLocalPosition(Vec3(0, 7.2f, -0.4f));
  for (int k = 0; k < 8; ++k) {
    GameObject& vane = child(wheel, "Vane" + std::to_string(k));
    vane.transform().setLocalRotation(euler(0, 0, 45.0f * static_cast<float>(k)));
    GameObject& blade = child(vane, "Blade");
    blade.transform().setLocalPosition(Vec3(0, 0.9f, 0));
    paint(blade, MeshKind::Box, Vec3(0.35f, 1.4f, 0.04f), Color{0.82f, 0.82f, 0.8f, 1});
  }
  wheel.AddComponent<Rotation1>().speed = 90.0f;
}

void buildSurroundings(const LevelContent& content, GameObject& root) {
  buildCheckpoints(content, root);
  buildJeep(content, root);
  buildWarden(content, root);
  int n = 0;
  for (const Vec3& at : content.surroundings.windPumps) buildWindPump(content, at, n++, root);
}

// The HUD's cash total (tagged "score") with its purse, shown once cash is picked up (tagged "home").
void buildCashCounter(GameObject& hud) {
  GameObject& counter = child(hud, "CashCounter");
  counter.AddComponent<RectTransform>().Fill();
  Ref<Text> caption, total;
  label(counter, "CashCaption", caption, {0, 1}, {150, -140}, TextAnchor::MiddleLeft);
  caption->text = "Cash";
  label(counter, "CashTotal", total, {0, 1}, {345, -140}, TextAnchor::MiddleLeft).setTag("score");
  total->text = std::to_string(Prefs::GetInt(keys::TotalCash));
  total->color = Color{0.98f, 0.85f, 0.3f, 1};
  GameObject& purse = child(counter, "CashPurse");
  purse.setTag("home");
  purse.AddComponent<RectTransform>().Place({0, 1}, {160, -140}, {30, 30});  // between the caption and the total
  purse.AddComponent<Image>().color = Color{0.95f, 0.78f, 0.2f, 1};
}

// The player's cash collector: what the cash items count (a moving trigger round the body, on
// a layer no ray sees).
void buildCashCollector(GameObject& player) {
  GameObject& collector = child(player, "CashCollector");
  collector.setTag("pickup");
  collector.setLayer(layer::IgnoreRaycast);
  SphereCollider& reach = collector.AddComponent<SphereCollider>();
  reach.radius = 0.7f;
  reach.isTrigger = true;
  reach.navigationStatic = false;
  collector.AddComponent<Rigidbody>().isKinematic = true;
}

// The player's view on the kit's main camera: third person looks over the right shoulder and is
// pulled in before the ground and the cover.
void buildCameraControl(GameObject& player, GameObject& camera) {
  Animation& shakes = camera.AddComponent<Animation>();
  shakes.playAutomatically = false;
  CameraControl& view = camera.AddComponent<CameraControl>();
  view.AddShakeClips(shakes);
  view.playerObj = &player;
  if (PlayerCharacter* pc = player.GetComponent<PlayerCharacter>()) view.weaponObj = pc->weaponObj;  // also read before its start
  view.offset = Vec2(-0.6f, 0.6f);
  // The return to first person rises towards the standing hunter's eyes, where it ends.
  if (const PlayerMovement* move = player.GetComponent<PlayerMovement>()) view.fpZoomHeadHeight = move->restingEyeOffset(move->standingHeight);
  view.clipMask = (1u << layer::Default) | (1u << layer::Ground);
}

// The kit's player at the spawn point with the game's camera control on its camera, and its
// weapons named after the manager's array in unlock order.
GameObject& buildPlayer(GameManager& manager) {
  PlayerSetup setup;
  setup.position = kSpawnPoint;
  GameObject& player = BuildPlayer(setup);
  PlayerCharacter* pc = player.GetComponent<PlayerCharacter>();
  if (pc->cameraObj) buildCameraControl(player, *pc->cameraObj);
  buildCashCollector(player);
  player.AddComponent<PlayerFall>();  // the fall-out check below every level
  if (pc->weaponObj) {
    int i = 0;
    for (Transform* w : pc->weaponObj->transform().children()) {
      w->gameObject().setName("weapons" + std::to_string(i++));
      manager.weapons.push_back(&w->gameObject());
    }
  }
  return player;
}

// A level's three roots, off until the manager switches on the stored level's: its content, its
// water animals and its pickups.
void addLevelRoots(int index, GameManager& manager) {
  std::string n = std::to_string(index);
  for (auto [name, entries] : {std::pair{"levels", &manager.levels}, {"WaterAnimal", &manager.WaterAnimal}, {"pickUp", &manager.pickUp}}) {
    GameObject& root = GameObject::Create(name + n);
    root.SetActive(false);
    entries->push_back(&root);
  }
}

void buildLevel(int index, const LevelContent& content, GameManager& manager, LevelNavigation& navigation,
                GameObject& hud, ScreenMarkerManager& markers) {
  const auto at = static_cast<size_t>(index);
  GameObject& root = *manager.levels[at];
  buildGround(content, root);
  buildCover(content, root);
  if (content.water) buildWater(content, *content.water, root);
  GameObject& animals = child(root, "Animals");
  for (const AnimalGroup& group : content.animals) placeGroup(content, group, animals);
  buildObjectives(index, content, root);
  BuildLevelGuidance(content, root, hud, markers);
  if (GameObject* npcs = BuildLevelNpcs(content, root)) navigation.afterBake.emplace_back(npcs);
  buildSurroundings(content, root);

  // Hippos only where the level has water to keep.
  if (content.water)
    for (const AnimalGroup& group : content.waterAnimals) placeGroup(content, group, *manager.WaterAnimal[at]);

  GameObject& pickups = *manager.pickUp[at];
  int n = 0;
  for (const Vec3& p : content.pickups) placeCash(content, p, "Cash" + std::to_string(n++), pickups);
  for (const WeaponPickup& w : content.surroundings.weapons) placeWeaponPickup(content, w, pickups, hud);
}

// A warm afternoon: a low golden sun behind the hunter's left shoulder, a deep blue sky paling
// to a dusty horizon with hills far off, and a haze of the horizon's colour that hides the
// plain's far edge.
void savannaLight() {
  const Color horizon{0.87f, 0.82f, 0.70f, 1};
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::ExponentialSquared;
  RenderSettings::fogColor = horizon;
  RenderSettings::fogDensity = 0.0055f;
  RenderSettings::ambientLight = Color{0.6f, 0.6f, 0.6f, 1};
  RenderSettings::ambientMode = AmbientMode::Hemisphere;
  RenderSettings::ambientSkyColor = Color{0.56f, 0.63f, 0.74f, 1};
  RenderSettings::ambientGroundColor = Color{0.44f, 0.38f, 0.29f, 1};
  Sky& sky = RenderSettings::sky;
  sky.enabled = true;
  sky.zenith = Color{0.30f, 0.52f, 0.84f, 1};
  sky.horizon = horizon;
  sky.hills = Color{0.55f, 0.56f, 0.56f, 1};
  sky.hillHeight = 2.2f;
  sky.hillSeed = 7;
  sky.sunSize = 2.0f;

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().setRotation(lookRotation(-glm::normalize(Vec3(-0.55f, 0.62f, -0.5f))));
  Light& light = sun.AddComponent<Light>();
  light.color = Color{1.0f, 0.93f, 0.8f, 1};
  light.intensity = 1.15f;
  light.shadowStrength = 0.8f;
}

}  // namespace

void BuildGamePlayScene() {
  savannaLight();
  GameObject& managerObject = GameObject::Create("GameManager");
  GameManager& manager = managerObject.AddComponent<GameManager>();
  AudioSource& emitter = managerObject.AddComponent<AudioSource>();
  emitter.playOnAwake = false;
  manager.clip = ProceduralSound::Make("click");
  LevelNavigation& navigation = managerObject.AddComponent<LevelNavigation>();

  GameObject& spawn = GameObject::Create("PlayerSpawnPos0");
  spawn.transform().setPosition(kSpawnPoint);
  manager.PlayerSpawnPos.push_back(&spawn.transform());
  manager.Player = &buildPlayer(manager);
  BuildNpcManager();  // the registry the levels' NPC agents join

  GameObject& canvas = menu::canvas();
  canvas.GetComponent<Canvas>()->sortingOrder = 1;  // dialogs and their screens over the levels' counters
  GameObject& touch = child(canvas, "TouchControlsPanel");
  touch.AddComponent<RectTransform>().Fill();
  manager.TouchControlsPanel = &touch;
  GameObject& hud = child(canvas, "HUD");
  hud.AddComponent<RectTransform>().Fill();
  GameObject& timer = child(hud, "Timer");
  timer.AddComponent<RectTransform>().Fill();
  label(timer, "timertxt", timer.AddComponent<Timer>().timertxt, {1, 1}, {-150, -40}, TextAnchor::MiddleRight);
  buildCashCounter(hud);
  GameObject& pauseButton = child(hud, "PauseButton");
  pauseButton.AddComponent<RectTransform>().Place({1, 1}, {-50, -100}, {64, 64});
  pauseButton.AddComponent<Image>().color = {0.85f, 0.55f, 0.15f, 1};
  pause& pauser = pauseButton.AddComponent<pause>();
  Button& pauseClick = pauseButton.AddComponent<Button>();
  menu::clickThrough(pauseClick);
  pauseClick.onClick.AddCall(pauser, "PauseButton");
  Ref<Text> pauseCaption;
  label(pauseButton, "Text", pauseCaption, {0.5f, 0.5f}, {0, 0}, TextAnchor::MiddleCenter);
  pauseCaption->text = "II";
  pauseCaption->raycastTarget = false;
  if (GameObject* view = manager.Player->GetComponent<PlayerCharacter>()->cameraObj.get()) {
    BuildHudDisplays(hud, *view);
    BuildRadar(*manager.Player, *view);
  }
  ScreenMarkerManager& markers = BuildLevelMarkers(hud);
  BuildDialogueBox(canvas);  // under the dialogs

  // Each dialog's buttons carry the ClickEvents number of their role.
  GameObject& pauseDialog = dialog(canvas, "PauseDialogue", "Paused");
  button(pauseDialog, "ResumeButton", "Resume", 40, manager, "ClickEvents", 1);
  button(pauseDialog, "MenuButton", "Main Menu", -50, manager, "ClickEvents", 3);
  buildPauseSettings(pauseDialog);
  GameObject& completeDialog = dialog(canvas, "LevelCompleteDialogue", "Level Complete");
  button(completeDialog, "NextLevelButton", "Next Level", 60, manager, "ClickEvents", 6);
  button(completeDialog, "LevelSelectionButton", "Level Selection", -30, manager, "ClickEvents", 4);
  button(completeDialog, "MenuButton", "Main Menu", -120, manager, "ClickEvents", 3);
  GameObject& gameOver = dialog(canvas, "gameOverDialogue", "Game Over");
  button(gameOver, "RetryButton", "Retry", 40, manager, "ClickEvents", 2);
  button(gameOver, "MenuButton", "Main Menu", -50, manager, "ClickEvents", 3);
  // Opened over the level-complete dialog on the last level: no next level to offer, so the way
  // on is the level selection.
  GameObject& lastLevel = dialog(canvas, "LastLevelComplete", "The Savanna Is Yours");
  button(lastLevel, "LevelSelectionButton", "Level Selection", 60, manager, "ClickEvents", 4);
  button(lastLevel, "MenuButton", "Main Menu", -30, manager, "ClickEvents", 3);
  button(lastLevel, "RateButton", "Rate Us", -120, manager, "ClickEvents", 5);
  GameObject& startPanel = dialog(canvas, "Startingpanel", "Hunt the animals before time runs out");
  button(startPanel, "StartButton", "Start", 0, manager, "StartGame", {}, menu::ClickSound::Handler);
  startPanel.SetActive(false);  // shown by the manager on level 0 only
  manager.PauseDialogue = &pauseDialog;
  manager.LevelCompleteDialogue = &completeDialog;
  manager.gameOverDialogue = &gameOver;
  manager.LastLevelComplete = &lastLevel;
  manager.Startingpanel = &startPanel;

  // Every level has its roots, but only the stored level's content is built with the scene (its
  // terrain, cover, animals...); another one is built if the manager is asked to switch it on.
  for (int i = 0; i < kLevelCount; ++i) addLevelRoots(i, manager);
  auto built = std::make_shared<std::array<bool, kLevelCount>>();
  manager.prepareLevel = [built, &manager, &navigation, &hud, &markers](int index) {
    if (index < 0 || index >= kLevelCount || (*built)[static_cast<size_t>(index)]) return;
    (*built)[static_cast<size_t>(index)] = true;
    buildLevel(index, LevelContentTable()[static_cast<size_t>(index)], manager, navigation, hud, markers);
  };
  const int stored = Prefs::GetInt(keys::Level);
  manager.prepareLevel(stored);
  // The stored level's navigation bake starts now on worker threads, while the scene finishes
  // loading (and, in a window, behind the loading screen): the bake at its start takes the tiles.
  if (stored >= 0 && stored < kLevelCount) {
    const auto at = static_cast<size_t>(stored);
    navigation.BakeAhead({manager.levels[at].get(), manager.WaterAnimal[at].get(), manager.pickUp[at].get()});
  }
}

}  // namespace sh
