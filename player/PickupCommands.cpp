// Console commands for the pickups lying in the level: one line per live pickup.
#include <string>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/kit/ConsoleFormat.h"
#include "player/pickup.h"
#include "player/weapon_collector.h"

namespace sh {
namespace {

// "NAME KIND pos=X,Y,Z" for every cash (KIND "cash") and weapon pickup ("weaponN") that is active
// and not on its way out, in scene order.
void pickupsCommand(Console& c, const Console::Args& a) {
  c.needArgs(a, 1, 1);
  Engine::get().forEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyRequested()) return true;
    std::string kind;
    if (g.GetComponent<pickup>()) kind = "cash";
    else if (weapon_collector* w = g.GetComponent<weapon_collector>()) kind = "weapon" + std::to_string(w->weaponNumber);
    if (!kind.empty()) c.out() << g.name() << " " << kind << " pos=" << FormatCommaPosition(g.transform().position()) << "\n";
    return true;
  });
}

[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("pickups", "pickups", pickupsCommand);
  return true;
}();

}  // namespace
}  // namespace sh
