// Console commands for the NPC agents: list the live ones, hurt or kill one through the kit's
// character damage, use one as the player would; and the links of a waypoint network's group.
#include <algorithm>
#include <string>

#include "npc/AI.h"
#include "npc/AutoWayPoint.h"
#include "platform/engine/Console.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/ConsoleFormat.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {
namespace {

// An object already marked for destruction counts as dead although it still exists. One without a
// damage component can still be alive.
bool alive(const AI& ai) {
  const CharacterDamage* d = ai.GetComponent<CharacterDamage>();
  return !ai.gameObject().destroyRequested() && !(d && d->dead) && ai.gameObject().activeInHierarchy();
}

// The leaning point is reported as the player too, since perception switches the target to it
// while the player leans.
std::string targetName(const AI& ai) {
  if (!ai.target) return "none";
  if (ai.target == ai.playerTransform || ai.target.get() == ai.leanTransform()) return "player";
  return ai.target->gameObject().name();
}

// Turns each way a name can fail into its own console error, so callers get a living NPC that has
// both components.
CharacterDamage& requireNpc(Console& c, const std::string& name) {
  GameObject& g = c.requireObject(name);
  AI* ai = g.GetComponent<AI>();
  CharacterDamage* d = g.GetComponent<CharacterDamage>();
  if (!ai || !d) throw ConsoleError{"'" + name + "' is not an NPC"};
  if (!alive(*ai)) throw ConsoleError{"NPC '" + name + "' is dead"};
  return *d;
}

void npcsCommand(Console& c, const Console::Args& a) {
  if (a.size() != 1) throw ConsoleError{"usage: npcs"};
  for (AI* ai : FindObjectsOfType<AI>()) {
    if (!alive(*ai)) continue;
    const CharacterDamage* d = ai->GetComponent<CharacterDamage>();
    c.out() << ai->gameObject().name() << " faction=" << ai->factionNum
            << " hp=" << FormatNumber(d ? d->hitPoints : 0.0f) << " routine=" << ai->routine
            << " target=" << targetName(*ai) << " visible=" << (ai->targetVisible ? "true" : "false")
            << " pos=" << FormatCommaPosition(ai->transform().position()) << "\n";
  }
}

void npcCommand(Console& c, const Console::Args& a) {
  const char* usage =
      "usage: npc damage NAME N [player] | npc kill NAME | npc place NAME X Y Z [YAW] | npc turn NAME X Y Z [SPEED SECONDS] | npc use NAME";
  if (a.size() >= 4 && a.size() <= 5 && a[1] == "damage") {
    float amount = Console::parseFloat(a[3]);
    if (amount < 0.0f) throw ConsoleError{"damage must not be negative, got '" + a[3] + "'"};
    // Stays null unless the command names the player, so plain damage has no attacker.
    Transform* attacker = nullptr;
    if (a.size() == 5) {
      if (a[4] != "player") throw ConsoleError{usage};
      PlayerCharacter* p = PlayerCharacter::instance.get();
      if (!p) throw ConsoleError{"no player in the scene"};
      attacker = &p->transform();
    }
    // The NPC is looked up after the arguments are checked, so a bad amount is reported before a
    // bad name.
    requireNpc(c, a[2]).ApplyDamage(amount, attacker, false);
    return;
  }
  if (a.size() == 3 && a[1] == "kill") {
    CharacterDamage& d = requireNpc(c, a[2]);
    // One point more than is left: 40 hit points take 41 damage. A negative value is raised to
    // zero first, so the amount is at least 1.
    d.ApplyDamage(std::max(d.hitPoints, 0.0f) + 1.0f, nullptr, false);
    return;
  }
  if ((a.size() == 6 || a.size() == 7) && a[1] == "place") {
    Vec3 at(Console::parseFloat(a[3]), Console::parseFloat(a[4]), Console::parseFloat(a[5]));
    // Needs an AI component but not a living NPC, unlike damage, kill and use.
    GameObject& g = c.requireObject(a[2]);
    if (!g.GetComponent<AI>()) throw ConsoleError{"'" + a[2] + "' is not an NPC"};
    if (a.size() == 7) g.transform().setRotation(euler(0, Console::parseFloat(a[6]), 0));
    // An active agent has to be moved through Warp, which needs a navigation mesh near the point.
    // Without one the transform is set directly and any point will do.
    if (NavMeshAgent* agent = g.GetComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
      if (!agent->Warp(at)) throw ConsoleError{"no navigation mesh near " + FormatCommaPosition(at)};
    } else {
      g.transform().setPosition(at);
    }
    return;
  }
  // Speed and seconds are given together or not at all; seven arguments fall through to the usage
  // error. The defaults of 10 and 2 match the turn an NPC makes when the player uses it.
  if ((a.size() == 6 || a.size() == 8) && a[1] == "turn") {
    Vec3 at(Console::parseFloat(a[3]), Console::parseFloat(a[4]), Console::parseFloat(a[5]));
    float speed = a.size() == 8 ? Console::parseFloat(a[6]) : 10.0f;
    float seconds = a.size() == 8 ? Console::parseFloat(a[7]) : 2.0f;
    if (speed < 0.0f || seconds < 0.0f) throw ConsoleError{"the turn's speed and length must not be negative"};
    GameObject& g = c.requireObject(a[2]);
    AI* ai = g.GetComponent<AI>();
    if (!ai || !ai->isActiveAndEnabled()) throw ConsoleError{"'" + a[2] + "' is not an active NPC"};
    // With attacking false the NPC turns to the given point and not to its target, unless it is
    // pursuing a leaning player.
    ai->StartTurn(at, speed, seconds, false);
    return;
  }
  if (a.size() == 3 && a[1] == "use") {
    // As the use control would: the player looks at the NPC and uses what the view rests on.
    GameObject& g = requireNpc(c, a[2]).gameObject();
    // requireNpc has already found this component, so it is used without a null check.
    AI& ai = *g.GetComponent<AI>();
    PlayerCharacter* p = PlayerCharacter::instance.get();
    if (!p || p->destroyRequested()) throw ConsoleError{"no player in the scene"};
    // Aims at three quarters of the eye height: with eyes at 2 units, the point is 1.5 above the
    // NPC's position.
    p->LookAt(ai.transform().position() + vec::up * ai.eyeHeight * 0.75f);
    // PlayerUse makes its own checks, so an NPC that is not friendly or does not follow on use
    // ignores the command without an error.
    AI::PlayerUse(*p, g);
    return;
  }
  // Each form above returns when it is done, so this is reached only when the word or the argument
  // count fits none.
  throw ConsoleError{usage};
}

// Each node of the group in scene order with the nodes it links to, in the order of its list.
void waypointsCommand(Console& c, const Console::Args& a) {
  if (a.size() != 2) throw ConsoleError{"usage: waypoints GROUP"};
  int group = Console::parseInt(a[1]);
  int nodes = 0;
  for (AutoWayPoint* node : FindObjectsOfType<AutoWayPoint>()) {
    if (node->waypointGroup != group) continue;
    // Counts matching nodes so that an empty group gets a message of its own, distinct from a node
    // without links.
    ++nodes;
    c.out() << node->gameObject().name() << " ->";
    if (node->connected.empty()) c.out() << " (none)";
    for (const Ref<AutoWayPoint>& r : node->connected)
      if (const AutoWayPoint* other = r.get()) c.out() << " " << other->gameObject().name();
    c.out() << "\n";
  }
  if (nodes == 0) c.out() << "no waypoints in group " << group << "\n";
}

// The initialiser runs the lambda at program start, which registers the commands without a call
// from elsewhere. Nothing reads the value, hence the attribute.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("npcs", npcsCommand);
  Console::AddCommand("npc", npcCommand);
  Console::AddCommand("waypoints", "waypoints GROUP", waypointsCommand);
  return true;
}();

}  // namespace
}  // namespace sh
