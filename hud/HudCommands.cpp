// The console's `hud`: the gameplay HUD's shown elements, one a line, with their values.
#include <string>

#include "flow/LevelTriggers.h"
#include "flow/Timer.h"
#include "hud/AmmoCounter.h"
#include "hud/DialgueManager.h"
#include "hud/EnemyHealthBars.h"
#include "hud/PlayerHealhSlider.h"
#include "hud/Radar.h"
#include "hud/TotalKilledImages.h"
#include "platform/engine/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"
#include "platform/engine/ui/Controls.h"

namespace sh {
namespace {

// Accepts null, so callers can pass an unset reference's pointer straight in.
bool shown(const Component* c) { return c && c->isActiveAndEnabled(); }

// Walks the HUD components type by type in a fixed order; a type with no instance in the scene
// adds no line. Texts and slider values are read from the widgets themselves, so they are what was
// last written there and not fresh figures.
void hudCommand(Console& c, const Console::Args& a) {
  c.needArgs(a, 1, 1);
  auto& out = c.out();
  for (PlayerHealhSlider* p : FindObjectsOfType<PlayerHealhSlider>())
    if (shown(p->healthSlider.get())) out << "health " << formatNumber(p->healthSlider->value()) << "\n";
  for (LevelTriggers* t : FindObjectsOfType<LevelTriggers>())
    if (shown(t->totaltext.get())) out << "animals left " << t->totaltext->text << "\n";
  for (Timer* t : FindObjectsOfType<Timer>())
    if (shown(t->timertxt.get())) out << "timer " << t->timertxt->text << "\n";
  for (TotalKilledImages* k : FindObjectsOfType<TotalKilledImages>())
    if (const Image* image = k->GetComponent<Image>(); shown(image)) out << "kill tally " << image->sprite << "\n";
  for (EnemyHealthBars* b : FindObjectsOfType<EnemyHealthBars>())
    if (shown(b->healthBarSlider.get()))
      out << "animal bar " << (b->healthBarText ? b->healthBarText->text : std::string()) << " "
          << formatNumber(b->healthBarSlider->value()) << "\n";
  // AmmoCounter blanks the count when there is no current weapon, so an empty text means no ammo
  // line.
  for (AmmoCounter* ammo : FindObjectsOfType<AmmoCounter>())
    if (shown(ammo->countText.get()) && !ammo->countText->text.empty()) {
      out << "ammo " << (ammo->weaponText ? ammo->weaponText->text : std::string()) << " " << ammo->countText->text;
      // The status joins the same line, as in "ammo Assault rifle 0 / 48 - Empty: R reloads".
      if (ammo->statusText && !ammo->statusText->text.empty()) out << " - " << ammo->statusText->text;
      out << "\n";
    }
  // Each radar prints its line even when the count is 0. Both marker lists are summed, and a
  // marker adds 1 only if it still exists and is on the Radar layer.
  for (Radar* r : FindObjectsOfType<Radar>()) {
    int onRadar = 0;
    for (const auto* list : {&r->radarMarkers(), &r->borderMarkers()})
      for (const Ref<GameObject>& m : *list) onRadar += m && m->layer() == layer::Radar;
    out << "radar markers " << onRadar << "\n";
  }
  // The text is read as typed so far, so a sentence still being typed prints cut short.
  for (DialgueManager* d : FindObjectsOfType<DialgueManager>())
    if (d->open()) out << "dialogue " << (d->nameText ? d->nameText->text : std::string()) << ": "
                       << (d->dialogueText ? d->dialogueText->text : std::string()) << "\n";
}

// The initialiser registers the command during static initialisation, so no other code has to call
// in here. The variable itself is never read.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("hud", "hud   prints the shown HUD elements, one a line, with their values", hudCommand);
  return true;
}();

}  // namespace
}  // namespace sh
