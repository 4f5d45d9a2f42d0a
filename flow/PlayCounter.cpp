/*
 * Reports one play at start to the preference component on the same object, if there is one.
 */
#include "flow/PlayCounter.h"

#include "flow/playerPreferenceManagerScript.h"
#include "platform/engine/Reflection.h"

namespace sh {

void PlayCounter::Start() {
  if (playerPreferenceManagerScript* prefs = GetComponent<playerPreferenceManagerScript>()) prefs->SetTimesPlayed();
}

SH_REFLECT(PlayCounter) {}

}  // namespace sh
