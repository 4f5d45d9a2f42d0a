#pragma once
// The content of the ten levels of the gameplay scene: the one table a designer edits. Each
// level's root holds its ground, cover, water, animals, objective components and lion spawn
// points; its water animals and its pickups sit under roots of their own.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

// A box of ground or cover, by centre and full size.
struct ContentBox {
  Vec3 centre;
  Vec3 size;
};

// `count` animals of one kind, spread evenly on a circle.
struct AnimalGroup {
  std::string kind;  // the animal's kind ("Deer", "Zebra", "Hippo", ...)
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

struct LevelContent {
  std::string title;
  std::vector<ContentBox> ground;       // walkable ground pieces
  std::vector<ContentBox> cover;        // rocks, bushes, trees
  std::optional<ContentBox> water;      // the water body; its top is the water surface
  std::vector<AnimalGroup> animals;     // land animals, present when the level starts
  std::vector<AnimalGroup> waterAnimals;  // hippos; only where there is water
  std::vector<Vec3> pickups;            // cash pickups
  SpawnRing lionSpawns;                 // the lion spawner's points (waves use the first four)
  float lionWaitTime = 3.0f;            // seconds from the level start to the first lion wave
  // Objective components the level carries besides its animal counter.
  bool npcCounter = false;
  bool progressBar = false;
};

inline constexpr int kLevelCount = 10;

// Kinds the game does not count as prey: a hippo's death costs the player hit points.
bool IsPenaltyKind(const std::string& kind);
// Hit points of an animal of the kind.
float AnimalHitPoints(const std::string& kind);
// The top of the water body, when the level has one.
std::optional<float> WaterSurface(const LevelContent& level);

const std::array<LevelContent, kLevelCount>& LevelContentTable();

}  // namespace sh
