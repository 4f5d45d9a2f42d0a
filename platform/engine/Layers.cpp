/*
 * Translates between layer names, indices and bit masks through one table shared by the whole
 * program. Lookups, masks and renames go through names(), so a name set by SetName shows in later
 * lookups, while indices stay fixed.
 */
#include "platform/engine/Layers.h"

#include <array>

namespace sh {
namespace {
std::array<std::string, LayerMask::kCount>& names() {
  static std::array<std::string, LayerMask::kCount> n = [] {
    std::array<std::string, LayerMask::kCount> a{};
    a[layer::Default] = "Default";
    a[layer::TransparentFX] = "TransparentFX";
    a[layer::IgnoreRaycast] = "Ignore Raycast";
    a[layer::Water] = "Water";
    a[layer::UI] = "UI";
    a[layer::Radar] = "Radar";
    a[layer::Invisible] = "Invisible";
    a[layer::Player] = "Player";
    a[layer::Ground] = "Ground";
    a[layer::NPC] = "NPC";
    a[layer::Animal] = "Animal";
    return a;
  }();
  return n;
}
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // Slots without a name hold empty strings, so an empty name would otherwise match the first of
  // them, index 3 in the starting table.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names()[i] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < kCount ? names()[layer] : std::string();
}

unsigned LayerMask::GetMask(const std::vector<std::string>& list) {
  unsigned mask = 0;
  for (auto& n : list) {
    int l = NameToLayer(n);
    // Unknown names are skipped; "Water" and "UI" give bits 4 and 5, 0x30.
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

void LayerMask::SetName(int layer, const std::string& name) {
  if (layer >= 0 && layer < kCount) names()[layer] = name;
}

}  // namespace sh
