#include "scenes/LightBeam.h"

#include <cmath>

namespace sh {

MeshPtr LightBeam() {
  static const MeshPtr beam = [] {
    auto m = std::make_shared<Mesh>();
    constexpr int kSides = 20, kRings = 8;
    constexpr float kTau = 6.2831853f;
    // Core to rim: radius and the alpha at the foot. Added up, the walls a view ray crosses
    // make a core that softens outward with no hard rim.
    struct Layer {
      float radius, alpha;
    };
    constexpr Layer kLayers[] = {{0.1f, 0.06f}, {0.2f, 0.05f}, {0.3f, 0.05f}, {0.4f, 0.04f}, {0.5f, 0.03f}};
    for (const Layer& layer : kLayers) {
      std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
      for (int r = 0; r <= kRings; ++r) {
        float v = static_cast<float>(r) / kRings;
        float fade = (1.0f - v) * (1.0f - v);  // quick to thin, long to vanish
        for (int s = 0; s <= kSides; ++s) {
          float a = kTau * static_cast<float>(s) / kSides;
          Vec3 out(std::cos(a), 0, std::sin(a));
          m->add(out * layer.radius + Vec3(0, v, 0), out, {static_cast<float>(s) / kSides, v},
                 Color{1, 1, 1, layer.alpha * fade});
        }
      }
      for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
          std::uint32_t a = first + static_cast<std::uint32_t>(r * (kSides + 1) + s), b = a + 1;
          std::uint32_t c = a + kSides + 1, d = c + 1;
          m->triangle(a, c, b);
          m->triangle(b, c, d);
        }
    }
    return MeshPtr(m);
  }();
  return beam;
}

}  // namespace sh
