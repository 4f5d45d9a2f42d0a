/*
 * Looks up the player's current weapon afresh each frame and writes its rounds, reserve and reload
 * state into three texts and a bar. No weapon is remembered between frames, so a switch shows at
 * the next Update. Without a weapon the texts are blanked and the bar is hidden, so no old figures
 * stay up.
 */
#include "hud/AmmoCounter.h"

#include <cctype>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/kit/PlayerCharacter.h"
#include "platform/kit/PlayerWeapons.h"
#include "platform/kit/Weapon.h"

namespace sh {
namespace {

constexpr Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kLow{1.0f, 0.75f, 0.25f, 1.0f};
constexpr Color kEmpty{1.0f, 0.3f, 0.22f, 1.0f};

void setText(Text* t, const std::string& text, const Color& color) {
  if (!t) return;
  t->text = text;
  t->color = color;
}

}  // namespace

Weapon* AmmoCounter::Current() {
  PlayerCharacter* player = PlayerCharacter::instance.get();
  PlayerWeapons* weapons = player ? player->weapons() : nullptr;
  return weapons ? weapons->CurrentWeapon() : nullptr;
}

std::string AmmoCounter::DisplayName(const std::string& weaponName) {
  std::string out;
  for (char c : weaponName) {
    // The cast is needed because isupper is undefined for a negative char.
    bool upper = std::isupper(static_cast<unsigned char>(c));
    if (upper && !out.empty()) out += ' ';
    out += upper && !out.empty() ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  }
  return out;
}

void AmmoCounter::Update() {
  Weapon* w = Current();
  if (!w) {
    setText(weaponText.get(), "", kPlain);
    setText(countText.get(), "", kPlain);
    setText(statusText.get(), "", kPlain);
    if (reloadBar) reloadBar->gameObject().SetActive(false);
    return;
  }
  // Low means a quarter of the magazine or less, tested without a division: of 30 rounds, 7 (28)
  // are low and 8 (32) are not.
  bool low = w->magazine * 4 <= w->magazineSize;
  setText(weaponText.get(), DisplayName(w->weaponName), kPlain);
  setText(countText.get(), std::to_string(w->magazine) + " / " + std::to_string(w->reserve),
          w->magazine <= 0 ? kEmpty : low ? kLow : kPlain);
  std::string status;
  Color statusColor = kLow;
  // The first state that matches wins: a running reload hides the other notices, and "R reloads"
  // shows only when the weapon is not out of rounds and no dry-reload notice is still up.
  if (w->reloading) {
    status = "Reloading";
  } else if (w->outOfRounds() || Time::time() - w->lastDryReload < noticeSeconds) {
    status = w->outOfRounds() ? "Out of rounds: Tab switches weapons" : "No rounds left to load";
    statusColor = kEmpty;
  } else if (w->magazine <= 0) {
    status = "Empty: R reloads";
  }
  setText(statusText.get(), status, statusColor);
  if (reloadBar) {
    reloadBar->gameObject().SetActive(w->reloading);
    reloadBar->SetValueWithoutNotify(w->reloadProgress());
  }
}

SH_REFLECT(AmmoCounter) { cls.field("noticeSeconds", &AmmoCounter::noticeSeconds); }

}  // namespace sh
