#pragma once
// The content of the ten levels of the gameplay scene: the one table a designer edits. Each
// level's root holds its ground, cover, water, animals, objective components and lion spawn
// points; its water animals and its pickups sit under roots of their own.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"

namespace sh {

// A box of ground or cover, by centre and full size; a shelf is raised ground reached by steps.
struct ContentBox {
  Vec3 centre;
  Vec3 size;
  bool shelf = false;
};

enum class CoverKind { Rock, Bush, Tree };

// One piece of cover: it blocks shots, sight and the animals' paths.
struct CoverPiece {
  CoverKind kind;
  ContentBox box;
};

// `count` animals of one kind, spread evenly on a circle.
struct AnimalGroup {
  std::string kind;  // the animal's kind, as the animal package names it ("Deer", "Zebra", ...)
  int count = 0;
  Vec3 centre;
  float radius = 10.0f;
};

// Spawn points on a circle, each facing its centre.
struct SpawnRing {
  Vec3 centre;
  float radius = 40.0f;
  int count = 0;
};

// NPCs of the shooter kit. Positions are x and z; they stand on the ground there.
enum class NpcRole {
  Ranger,   // faction 1: follows the hunter when used, fights poachers and the band
  Poacher,  // faction 2: against the hunter and the rangers
  Bandit,   // faction 3: against everyone
};

// A patrol route: a kit waypoint group whose points also form a group of the self-linking
// waypoint network (its number is the route's index + 1).
struct NpcRoute {
  std::vector<Vec3> points;
};

struct NpcPost {
  NpcRole role;
  Vec3 position;
  float yaw = 0.0f;
  int route = -1;            // index into the level's routes: patrols it; -1 stands watch
  bool huntPlayer = false;   // runs at the hunter from anywhere in the level
  // A guide's stops: when the hunter comes near the NPC's post, or the stop it waits at, it goes
  // on to the next one (the kit's move triggers). A guide is not called along with the use control.
  std::vector<Vec3> leadStops;
};

// A kit NPC spawner: keeps `maxActive` NPCs of a role alive at its point until it has made
// `total`; they patrol its route or, when set, hunt the hunter.
struct NpcSpawnerPost {
  NpcRole role;
  Vec3 position;
  int route = -1;
  bool huntPlayer = false;
  int maxActive = 2;
  int total = 4;
  float delay = 4.0f;  // seconds between spawns, and from a death to its replacement
};

struct LevelNpcs {
  std::vector<NpcPost> posts;
  std::vector<NpcRoute> routes;
  std::vector<NpcSpawnerPost> spawners;
  bool empty() const { return posts.empty() && spawners.empty(); }
  // The hostile NPCs the level brings in all (posts and spawners' totals).
  int hostileCount() const;
};

// What lies round the hunter besides the hunt: pickups, a checkpoint chain, vehicles and walkers
// on their loops, moving props and the deep part of the water.
struct WeaponPickup {
  int weaponNumber = 2;  // the kit's weapon it makes available, 2 to 5
  Vec3 at;               // on the ground at (x, z); y is looked up
};

// A loop of waypoints on the ground (y is looked up), visited in order.
using Loop = std::vector<Vec3>;

struct Surroundings {
  std::vector<WeaponPickup> weapons;
  std::vector<Vec3> checkpoints;  // a chain reached in order; the current one shows a beacon
  Loop jeepLoop;                  // a jeep that stops for the "traffic" in its way
  Loop wardenLoop;                // a game warden on foot, tagged "traffic"
  std::vector<Vec3> windPumps;    // spinning wind pumps
  // The deep part of the water, by centre and footprint (x, z): the ground drops there steeply
  // to a bed kDeepWaterBed down; a hunter who goes in goes under.
  std::optional<ContentBox> deepWater;
};

struct LevelContent {
  std::string title;
  // Ground pieces: the first is the plain; raised pieces taller than an animal's step are
  // outcrops that nothing walks onto, unless they are shelves that steps lead up to.
  std::vector<ContentBox> ground;
  std::vector<CoverPiece> cover;          // rocks, bushes, trees
  std::optional<ContentBox> water;        // the water body; its top is the water surface
  std::vector<AnimalGroup> animals;       // land animals, present when the level starts
  std::vector<AnimalGroup> waterAnimals;  // hippos; only where there is water
  std::vector<Vec3> pickups;              // cash pickups: x, height above the ground, z
  SpawnRing lionSpawns;                   // the lion spawner's points (waves use the first four)
  float lionWaitTime = 3.0f;              // seconds from the level start to the first lion wave
  // Objective components the level carries besides its animal counter.
  bool npcCounter = false;
  bool progressBar = false;
  Color grass{0.72f, 0.62f, 0.36f, 1};  // the colour of the plain
  // Seeds the rolling of the ground and where the vegetation grows; any value, 0 included.
  unsigned seed = 0;
  // Dirt tracks worn into the grass, each a line through points (x, z).
  std::vector<std::vector<Vec2>> tracks;
  // Rangers, poachers and the band, set in LevelNpcsTable below the level table.
  LevelNpcs npcs;
  Surroundings surroundings;
};

inline constexpr int kLevelCount = 10;
// The tallest rise an animal or the player walks onto without a ramp.
inline constexpr float kStepHeight = 0.4f;
// How far below the plain the bed of deep water lies.
inline constexpr float kDeepWaterBed = 4.0f;

// Kinds the game does not count as prey: a hippo's death costs the player hit points.
bool IsPenaltyKind(const std::string& kind);
// Whether animals and lions may stand on the ground piece: the plain, low hummocks and shelves
// (not outcrops).
bool StandsOn(const ContentBox& piece);
// The height of the level's ground at (x, z): its terrain's surface (the bed in deep water).
float GroundHeight(const LevelContent& level, const Vec3& p);
// The top of the water body, when the level has one.
std::optional<float> WaterSurface(const LevelContent& level);
// Whether (x, z) lies over the level's deep water.
bool InDeepWater(const LevelContent& level, const Vec3& p);

const std::array<LevelContent, kLevelCount>& LevelContentTable();

}  // namespace sh
