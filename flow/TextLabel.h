#pragma once
// Stand-in for the engine's UI text control until it lands: a label's text, nothing drawn.
#include <string>

#include "platform/engine/Engine.h"

namespace sh {

class TextLabel : public Component {
 public:
  std::string text;
};

}  // namespace sh
