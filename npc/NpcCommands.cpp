// Console commands for the NPC agents: list the live ones, hurt or kill one through the kit's
// character damage.
#include <algorithm>
#include <string>

#include "npc/AI.h"
#include "platform/engine/Console.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/kit/CharacterDamage.h"
#include "platform/kit/ConsoleFormat.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {
namespace {

bool alive(const AI& ai) {
  const CharacterDamage* d = ai.GetComponent<CharacterDamage>();
  return !ai.gameObject().destroyRequested() && !(d && d->dead) && ai.gameObject().activeInHierarchy();
}

std::string targetName(const AI& ai) {
  if (!ai.target) return "none";
  if (ai.target == ai.playerTransform || ai.target.get() == ai.leanTransform()) return "player";
  return ai.target->gameObject().name();
}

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
      "usage: npc damage NAME N [player] | npc kill NAME | npc place NAME X Y Z [YAW] | npc turn NAME X Y Z [SPEED SECONDS]";
  if (a.size() >= 4 && a.size() <= 5 && a[1] == "damage") {
    float amount = Console::parseFloat(a[3]);
    if (amount < 0.0f) throw ConsoleError{"damage must not be negative, got '" + a[3] + "'"};
    Transform* attacker = nullptr;
    if (a.size() == 5) {
      if (a[4] != "player") throw ConsoleError{usage};
      PlayerCharacter* p = PlayerCharacter::instance.get();
      if (!p) throw ConsoleError{"no player in the scene"};
      attacker = &p->transform();
    }
    requireNpc(c, a[2]).ApplyDamage(amount, attacker, false);
    return;
  }
  if (a.size() == 3 && a[1] == "kill") {
    CharacterDamage& d = requireNpc(c, a[2]);
    d.ApplyDamage(std::max(d.hitPoints, 0.0f) + 1.0f, nullptr, false);
    return;
  }
  if ((a.size() == 6 || a.size() == 7) && a[1] == "place") {
    Vec3 at(Console::parseFloat(a[3]), Console::parseFloat(a[4]), Console::parseFloat(a[5]));
    GameObject& g = c.requireObject(a[2]);
    if (!g.GetComponent<AI>()) throw ConsoleError{"'" + a[2] + "' is not an NPC"};
    if (a.size() == 7) g.transform().setRotation(euler(0, Console::parseFloat(a[6]), 0));
    if (NavMeshAgent* agent = g.GetComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
      if (!agent->Warp(at)) throw ConsoleError{"no navigation mesh near " + FormatCommaPosition(at)};
    } else {
      g.transform().setPosition(at);
    }
    return;
  }
  if ((a.size() == 6 || a.size() == 8) && a[1] == "turn") {
    Vec3 at(Console::parseFloat(a[3]), Console::parseFloat(a[4]), Console::parseFloat(a[5]));
    float speed = a.size() == 8 ? Console::parseFloat(a[6]) : 10.0f;
    float seconds = a.size() == 8 ? Console::parseFloat(a[7]) : 2.0f;
    if (speed < 0.0f || seconds < 0.0f) throw ConsoleError{"the turn's speed and length must not be negative"};
    GameObject& g = c.requireObject(a[2]);
    AI* ai = g.GetComponent<AI>();
    if (!ai || !ai->isActiveAndEnabled()) throw ConsoleError{"'" + a[2] + "' is not an active NPC"};
    ai->StartTurn(at, speed, seconds, false);
    return;
  }
  throw ConsoleError{usage};
}

[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("npcs", npcsCommand);
  Console::AddCommand("npc", npcCommand);
  return true;
}();

}  // namespace
}  // namespace sh
