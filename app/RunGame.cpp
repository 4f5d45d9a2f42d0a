#include <iostream>

#include "app/Options.h"

namespace sh {

int runGame(const Options& opt) {
  std::cerr << "hunt: the desktop front end and the autoplay are not built yet; use --console\n";
  return 2;
}

}  // namespace sh
