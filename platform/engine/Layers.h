#pragma once
// The 32 named layers of the collision world and the cameras' culling masks.
#include <string>
#include <vector>

namespace sh {

class LayerMask {
 public:
  static constexpr int kCount = 32;
  static constexpr unsigned kAll = 0xFFFFFFFFu;
  // -1 for a name that is not defined.
  static int NameToLayer(const std::string& name);
  static std::string LayerToName(int layer);
  static unsigned GetMask(const std::vector<std::string>& names);
  static void SetName(int layer, const std::string& name);
};

// Layers the engine defines from the start.
namespace layer {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int Radar = 8;
constexpr int Invisible = 9;
constexpr int Player = 10;
constexpr int Ground = 11;
constexpr int Animal = 13;
// NPC bodies: with Default, Player, Ground and Animal among the layers an NPC's sight tests.
constexpr int NPC = 20;
}  // namespace layer

}  // namespace sh
