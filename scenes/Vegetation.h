#pragma once
// The savanna's plants and stones, made in code from a seed: acacias (a leaning trunk with
// branches under a flat crown), bushes of leafy clumps, rocks as irregular faceted lumps, and
// grass tufts scattered over a level's terrain. The same seed always makes the same shapes. Only
// the renderers ask for them, so a headless run makes none.
#include <vector>

#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"

namespace sh {

struct LevelContent;
class Terrain;

// A tree's trunk and branches round its collider's centre: from `height` / 2 below it (the
// ground) up to the crown's underside at `height` / 2 above.
MeshPtr AcaciaTrunk(unsigned seed, float height);
// The flat crown, its underside at the origin, about `spread` across.
MeshPtr AcaciaCrown(unsigned seed, float spread);
// A bush filling a box of `size` round the origin.
MeshPtr BushMesh(unsigned seed, const Vec3& size);
// A rock filling a box of `size` round the origin, its foot a little below the box.
MeshPtr RockMesh(unsigned seed, const Vec3& size);
// One tuft of grass blades, about a metre across and half a metre high, its root at the origin;
// texture v runs from 0 at the roots to 1 at the tips (the wind sways the tips).
MeshPtr GrassTuft();

// Grass over one terrain chunk (the area of Terrain::chunkMesh(column, row)), in random order so
// that any first share of them is spread evenly: none in the water, on the tracks, on steep
// slopes or under the cover.
std::vector<MeshInstance> GrassInstances(const LevelContent& level, const Terrain& terrain, int column, int row);

// Where a level's extra acacias stand, away from its animals, lion points, pickups, cover, water
// and tracks: (x, z) of each.
std::vector<Vec2> GroveSpots(const LevelContent& level, const Terrain& terrain);

}  // namespace sh
