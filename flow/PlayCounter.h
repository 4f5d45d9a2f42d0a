#pragma once
// Counts each opening of the main menu as a play ("timesPlayedString", through the preference
// wrapper), after the wrapper's first-run defaults at the menu's creation. Once a play is counted
// the defaults are not written again, so the music volume a player picks is kept.
#include "platform/engine/Engine.h"

namespace sh {

class PlayCounter : public Component {
 public:
  void Start() override;
};

}  // namespace sh
