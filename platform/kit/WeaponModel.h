#pragma once
// The look and feel of the kit's weapons, from a small plan per weapon: a receiver with its
// barrel, a stock, a grip, a magazine, a pump or a scope, in wood and blued steel; how far from
// the eye it is held at the hip and at the sights; how hard it kicks, how big its muzzle flash is
// and which shot it sounds. Each weapon's mesh is built once, on first draw, and shared.
//
// A weapon's own frame: +z along the barrel, y up, the sight line along the z axis (the eye looks
// along it when aiming down the sights), the bore `sightHeight` below it.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/audio/ProceduralReload.h"
#include "platform/engine/render/Color.h"
#include "platform/engine/render/Mesh.h"

namespace sh {

enum class Magazine { None, Box, Curved, Tube };

// A step of a reload at its share of the weapon's reload time: what the hands do then, and what
// is heard.
struct ReloadStep {
  ReloadSound sound;
  float share;
};

struct WeaponPlan {
  std::string name;             // the weapon it was made for; "generic" for the fallback
  float sightHeight = 0.03f;    // sight line over the bore
  float receiverRear = -0.1f;   // z of the receiver's ends
  float receiverFront = 0.12f;
  float receiverWidth = 0.04f, receiverHeight = 0.05f;
  bool roundReceiver = false;   // a bolt-action's tube rather than a box
  float barrelLength = 0.5f, barrelRadius = 0.009f;
  float muzzleBrake = 0.0f;     // length of a wider ring at the muzzle
  float stockLength = 0.32f;    // 0: none
  float stockDrop = 0.05f;      // how far the butt sits below the bore
  bool pistolGrip = false;      // a grip of its own under the receiver (else the stock's wrist)
  float gripAngle = 18.0f;      // degrees the grip leans back
  float forendLength = 0.3f;    // wooden forend or handguard under the barrel; 0: none
  Magazine magazine = Magazine::None;
  float magazineLength = 0.0f;
  bool pump = false;            // a sliding forend round the magazine tube
  bool scope = false;           // sights through a scope on top instead of iron sights
  bool bolt = false;            // a bolt handle on the right
  bool slide = false;           // a pistol's slide over its frame
  Color wood{0.43f, 0.25f, 0.12f, 1};
  Color steel{0.21f, 0.22f, 0.25f, 1};
  Color grip{0.2f, 0.13f, 0.08f, 1};

  // Held: the sight line's origin this far ahead of the eye at the sights, and at the hip
  // (where the weapon root puts it low and to the right).
  float sightReach = 0.16f;
  float hipReach = 0.22f;
  // Kick of a shot: back along the barrel (metres) and the muzzle up (degrees), returning to rest
  // at this rate (a second's worth of it is e^-rate).
  float kickBack = 0.04f, kickPitch = 5.0f, kickReturn = 12.0f;
  float flashSize = 0.25f;      // length of the muzzle flash
  std::string shotSound = "shot";
  // The action worked after a shot (a slide blowing back, a pump, a bolt): how far it travels
  // back, between these times after the shot (the shot's sound clacks with it).
  float actionStroke = 0.0f, actionStart = 0.0f, actionEnd = 0.0f;
  // The reload, step by step, in order.
  std::vector<ReloadStep> reload;

  // How far back the action is this long after a shot.
  float actionTravel(float sinceShot) const;

  Vec3 muzzle() const { return {0, -sightHeight, receiverFront + barrelLength + muzzleBrake}; }

  // Where the hands take hold, in the weapon's own frame: a point on what is held and the
  // direction it runs (the bar a hand closes round).
  struct Hold {
    Vec3 at, along;
  };
  Hold gripHold() const;    // the trigger hand: the pistol grip, or the stock's wrist
  Hold forendHold() const;  // the other hand: under the forend, round the pump, or (a pistol) under the grip
  Hold magazineHold() const;  // the magazine's foot (a pistol's in its grip)
  Hold actionHold() const;  // the bolt's knob, the slide's rear, the charging handle (a shotgun: its pump)
  Vec3 port() const;        // where rounds go in: the open bolt's top, the shotgun's loading port
  // Whether the reload feeds rounds in by hand (cartridges or shells).
  bool feedsRounds() const;
  bool detachableMagazine() const { return slide || magazine == Magazine::Box || magazine == Magazine::Curved; }
  float gripZ() const;      // the grip's top along the receiver
};

// The plan of a weapon by its name ("Pistol", "Rifle", ...). An unknown name gets a generic
// rifle and one log line the first time it is asked for.
const WeaponPlan& WeaponPlanFor(const std::string& weapon);
// The names that have a plan of their own.
const std::vector<std::string>& WeaponModelNames();

// A weapon's parts: the magazine, the action (what a shot's cycle moves: a pistol's slide with its sights, a
// shotgun's pump, a bolt's handle), the frame (the rest), or the whole weapon.
// A detachable magazine is a part of its own (a reload draws it out).
enum class WeaponPart { Whole, Frame, Action, Magazine };

// The shared meshes, built on the first call: a weapon's, and the muzzle flash (a star of
// petals along +z, one long, hot at its root and fading at the tips).
MeshPtr WeaponMesh(const std::string& weapon, WeaponPart part = WeaponPart::Whole);
MeshPtr MuzzleFlashMesh();
// A round of the weapon's, as a hand feeds it in: a shotgun's shell (a red hull on a brass head),
// any other weapon's cartridge; lengthwise along y, centred on the origin. Shared per weapon.
MeshPtr RoundMesh(const std::string& weapon);

// The sound of a weapon's reload, its steps spread over `reloadTime` seconds (named "reload-"
// and the plan's name); made once per weapon and time, and shared.
AudioClipRef ReloadSoundFor(const std::string& weapon, float reloadTime);

// A weapon's mesh made fresh, for tests and tools.
Mesh BuildWeapon(const WeaponPlan& plan, WeaponPart part = WeaponPart::Whole);

}  // namespace sh
