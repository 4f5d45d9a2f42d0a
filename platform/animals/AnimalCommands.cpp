// Console commands for the hunted animals: list the live ones, kill one through the package's
// own damage path.
#include <limits>
#include <string>

#include "platform/animals/Animal.h"
#include "platform/animals/AnimalPrefabs.h"
#include "platform/engine/Console.h"
#include "platform/kit/ConsoleFormat.h"
#include "platform/kit/PlayerCharacter.h"

namespace sh {
namespace {

// An animal marked dead or already waiting to be destroyed is left out, so neither command lists
// or picks a body that is on its way out.
std::vector<Animal*> liveAnimals() {
  std::vector<Animal*> out;
  for (Animal* a : FindObjectsOfType<Animal>())
    if (!a->dead && !a->gameObject().destroyRequested()) out.push_back(a);
  return out;
}

std::string knownKinds() {
  std::string s;
  for (AnimalKind k : AllAnimalKinds()) s += std::string(s.empty() ? "" : " ") + KindName(k);
  return s;
}

void animalsCommand(Console& c, const Console::Args& a) {
  c.needArgs(a, 1, 1);
  for (Animal* an : liveAnimals()) {
    Vec3 p = an->transform().position();
    c.out() << an->aiTag << " " << an->objectsTag << " hp=" << FormatNumber(an->hitPoints)
            << " pos=" << FormatCommaPosition(p) << "\n";
  }
}

void animalCommand(Console& c, const Console::Args& a) {
  // The counts include the command word itself in a[0], so "animal kill" has two arguments and
  // "animal kill Deer" three.
  c.needArgs(a, 2, 3);
  if (a[1] != "kill") throw ConsoleError{"unknown animal command '" + a[1] + "'; usage: animal kill [KIND]"};
  std::string kind = a.size() == 3 ? a[2] : "";
  std::vector<Animal*> animals = liveAnimals();
  // A kind passes if the table has it or if a live animal carries it as its tag. A table kind with
  // none alive passes too and gets the "no live" error further down.
  bool kindKnown = kind.empty() || KindFromName(kind).has_value();
  for (Animal* an : animals) kindKnown = kindKnown || an->aiTag == kind;
  if (!kindKnown) throw ConsoleError{"unknown animal kind '" + kind + "' (" + knownKinds() + ")"};

  // With no player in the scene, distances are measured from the world origin, so the command
  // still finds a target.
  Vec3 from(0);
  if (PlayerCharacter* p = PlayerCharacter::instance.get()) from = p->transform().position();
  Animal* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (Animal* an : animals) {
    if (!kind.empty() && an->aiTag != kind) continue;
    float d = distance(an->transform().position(), from);
    // On equal distances the earlier animal in the list stays chosen.
    if (!nearest || d < best) {
      nearest = an;
      best = d;
    }
  }
  if (!nearest) throw ConsoleError{kind.empty() ? "no live animal in the scene" : "no live " + kind + " in the scene"};
  nearest->Kill();
}

// Initialising this constant registers both commands, so no setup function has to be called.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("animals", "animals", animalsCommand);
  Console::AddCommand("animal", "animal kill [KIND]", animalCommand);
  return true;
}();

}  // namespace
}  // namespace sh
