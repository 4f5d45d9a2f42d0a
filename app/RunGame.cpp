#include <iostream>

#include "app/Options.h"

#ifdef SH_HAVE_DESKTOP
#include "platform/desktop/DesktopGame.h"
#endif

namespace sh {

namespace {
int runHeadless(const Options& opt) {
  std::cerr << "hunt: the headless autoplay is not built yet; use --console\n";
  return 2;
}
}  // namespace

int runGame(const Options& opt) {
#ifdef SH_HAVE_DESKTOP
  if (!opt.headless) {
    desktop::RunSettings run;
    run.screenshot = opt.screenshot;
    run.frames = opt.frames;
    bool noWindow = false;
    int status = desktop::RunDesktopGame(run, noWindow);
    if (!noWindow) return status;
    std::cerr << "hunt: no window could be opened; running the headless game instead\n";
  }
#endif
  return runHeadless(opt);
}

}  // namespace sh
