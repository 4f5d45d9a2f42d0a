#pragma once
// The drawn body of an animal, built from a small parametric plan per kind: a torso, a neck, a
// head with its muzzle and ears, a tail, and what sets the kind apart (antlers, horns, a mane, a
// hump, stripes, a two-tone coat). The torso, neck, head and tail make one mesh, each leg
// another; both are built once per kind on first draw and shared by every animal of the kind.
// The animal's pivot is at its feet, facing +z.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

enum class Horns { None, Antlers, Lyre, Hooked, Boss };
enum class Coat { Plain, Stripes, Saddle };

struct BodyPlan {
  std::string kind;       // the AI tag it was made for; "generic" for the fallback
  float shoulder = 1.1f;  // height of the back
  float length = 1.3f;    // torso, nose to rump excluded
  float girth = 0.5f;     // torso depth
  float width = 0.4f;     // torso width
  float legWidth = 0.09f;
  float neckLength = 0.45f, neckRise = 50.0f, neckWidth = 0.16f;  // rise in degrees above forward
  Vec3 head{0.18f, 0.2f, 0.36f};                                   // width, height, length
  float headPitch = 22.0f;                                          // degrees nose down
  float tailLength = 0.25f;
  float hump = 0.0f;  // extra height over the shoulders, as a share of the girth
  Horns horns = Horns::None;
  Coat coat = Coat::Plain;
  std::string coatPicture;  // the texture a striped coat is drawn with, by name; none for the rest
  bool mane = false;     // a lion's ruff round head and neck
  bool crest = false;    // an upright mane along the neck
  bool tailTuft = false;
  float flinch = 1.0f;   // how far a hit it lives through jolts the body, against its size
  Color coatColor{0.6f, 0.4f, 0.2f, 1};
  Color belly{0.85f, 0.78f, 0.66f, 1};
  Color dark{0.12f, 0.1f, 0.08f, 1};  // hooves, horns, muzzle, stripes

  // Where things sit, from the plan.
  float torsoCentre() const { return shoulder - girth * 0.5f; }
  float legTop() const { return torsoCentre(); }
  Vec3 legPivot(int leg) const;  // 0 front left, 1 front right, 2 back left, 3 back right
  Vec3 neckEnd() const;
  Vec3 headCentre() const;
};

// The plan of a kind by its AI tag ("Deer", "Zebra", ...). An unknown kind gets a generic body
// and one log line the first time it is asked for.
const BodyPlan& BodyPlanFor(const std::string& kind);

// The shared meshes of a kind at a level of detail (0 finest, up to shapes::kDetailLevels - 1 for
// bodies seen from afar), built on the first call for them.
MeshPtr AnimalTorsoMesh(const std::string& kind, int detail = 0);
MeshPtr AnimalLegMesh(const std::string& kind, int detail = 0);

// Builders, for tests and tools: the meshes of a plan, made fresh.
Mesh BuildTorso(const BodyPlan& plan, int detail = 0);
Mesh BuildLeg(const BodyPlan& plan, int detail = 0);

}  // namespace sh
