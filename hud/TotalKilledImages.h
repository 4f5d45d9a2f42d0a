#pragma once
// The kill tally's picture, picked at start from the stored level index: levels 0 and 2 show the
// first picture, 1 and 3 the second, 4 and 6 the third, 5 and 7 the fourth; any other index
// leaves the picture the scene gave the image.
#include <string>
#include <vector>

#include "platform/engine/ui/Controls.h"

namespace sh {

class TotalKilledImages : public Component {
 public:
  std::vector<std::string> totalKilled;  // picture names, at least four

  void Start() override;
  void TotalKillAnimalSprite();

 private:
  int levelvalue = 0;
};

}  // namespace sh
