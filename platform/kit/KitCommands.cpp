// Console commands for the player character: read its state, hurt it, move it.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Console.h"
#include "platform/kit/ConsoleFormat.h"
#include "platform/kit/MouseLook.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerMovement.h"

namespace sh {
namespace {

// Ends the command with an error when there is no player, so callers can use the result without a
// null test. A player already marked for destruction counts as missing.
PlayerCharacter& requirePlayer() {
  PlayerCharacter* p = PlayerCharacter::instance.get();
  if (!p || p->destroyRequested()) throw ConsoleError{"no player in the scene"};
  return *p;
}

const char* const kPlayerUsage = "player | player damage N | player pos [X Y Z] | player look X Y Z | player use X Y Z";

// The first argument is the command's own name, so a size of 1 is a bare "player". Each branch
// checks the count before it reads further arguments, and failures leave as ConsoleError.
void playerCommand(Console& c, const Console::Args& a) {
  if (a.size() == 1) {
    PlayerCharacter& p = requirePlayer();
    Vec3 pos = p.transform().position();
    c.out() << "hp=" << FormatNumber(p.hitPoints) << " max=" << FormatNumber(p.maximumHitPoints)
            << " pos=" << FormatCommaPosition(pos) << " dead=" << (p.dead ? "true" : "false") << "\n";
    return;
  }
  if (a[1] == "damage") {
    if (a.size() != 3) throw ConsoleError{std::string("usage: ") + kPlayerUsage};
    float damage = Console::parseFloat(a[2]);
    if (damage < 0.0f) throw ConsoleError{"damage must not be negative, got '" + a[2] + "'"};
    // The null stands where NpcAttack passes the shooter's transform: this damage has no source.
    requirePlayer().ApplyDamage(damage, nullptr, false);
    return;
  }
  if (a[1] == "pos") {
    if (a.size() == 2) {
      Vec3 pos = requirePlayer().transform().position();
      c.out() << FormatNumber(pos.x) << " " << FormatNumber(pos.y) << " " << FormatNumber(pos.z) << "\n";
      return;
    }
    if (a.size() != 5) throw ConsoleError{std::string("usage: ") + kPlayerUsage};
    // The numbers are parsed before the player is looked up, so a bad coordinate is reported first
    // and nothing has moved by then.
    Vec3 to(Console::parseFloat(a[2]), Console::parseFloat(a[3]), Console::parseFloat(a[4]));
    PlayerCharacter& p = requirePlayer();
    if (PlayerMovement* m = p.movement()) m->Teleport(to);
    else p.transform().setPosition(to);
    return;
  }
  if (a[1] == "look") {
    if (a.size() != 5) throw ConsoleError{std::string("usage: ") + kPlayerUsage};
    Vec3 at(Console::parseFloat(a[2]), Console::parseFloat(a[3]), Console::parseFloat(a[4]));
    PlayerCharacter& p = requirePlayer();
    PlayerMovement* m = p.movement();
    // Tested ahead of LookAt so that a missing mouse look gets its own message instead of the one
    // about the point.
    if (!m || !m->mouseLook) throw ConsoleError{"the player has no mouse look"};
    if (!p.LookAt(at)) throw ConsoleError{"the point is where the view is"};
    return;
  }
  if (a[1] == "use") {
    // The use control on the ground at a point: the view turns there and the followers are sent
    // along the ray, so a point hidden behind cover sends them where the ray meets the cover.
    if (a.size() != 5) throw ConsoleError{std::string("usage: ") + kPlayerUsage};
    Vec3 at(Console::parseFloat(a[2]), Console::parseFloat(a[3]), Console::parseFloat(a[4]));
    PlayerCharacter& p = requirePlayer();
    // The result is ignored on purpose: the length test below catches a point at the view itself.
    // The origin is read after the turn, so the ray starts where the view ends up.
    p.LookAt(at);
    Vec3 d = at - p.viewOrigin();
    if (length(d) < 1e-4f) throw ConsoleError{"the point is where the view is"};
    // Dividing by the length makes a unit direction: an offset of (0, 0, 4) becomes (0, 0, 1).
    c.out() << "sent " << p.SendFollowers(p.viewOrigin(), d / length(d)) << "\n";
    return;
  }
  throw ConsoleError{"unknown player command '" + a[1] + "'; usage: " + kPlayerUsage};
}

// The lambda runs during static initialization, which registers the command without a call from
// elsewhere; the bool only gives it something to initialize.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("player", kPlayerUsage, playerCommand);
  return true;
}();

}  // namespace
}  // namespace sh
