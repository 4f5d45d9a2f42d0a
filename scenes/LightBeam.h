#pragma once
// A column of light that marks a place from afar (the first level's beacons, a weapon crate's
// beam): drawn as a glow, it adds its colour onto what is behind it, brightest at the foot and
// at its core, and fades away upward and toward its rim, so it reads as light rather than as a
// solid post.
#include "platform/engine/render/Mesh.h"

namespace sh {

// Open nested tubes one unit across and one high, standing on the origin; the vertex colours'
// alpha carries the fade (the material's colour tints it). One mesh shared by every beam.
MeshPtr LightBeam();

}  // namespace sh
