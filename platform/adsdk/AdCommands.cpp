// Console commands for the ads mediation package: what it was asked (and forgetting it), closing
// the interstitial on screen, network readiness.
#include <string>

#include "platform/adsdk/AdMediation.h"
#include "platform/engine/Console.h"

namespace sh {
namespace {

const char* const kAdsUsage = "ads | ads clear | ads close | ads fail true|false | ads ready N true|false";

// The command word counts as an argument, so a bare "ads" has size 1. Each form is matched on its
// exact count, and whatever matches none falls through to the usage error.
void adsCommand(Console& c, const Console::Args& a) {
  AdMediation& ads = AdMediation::Instance();
  if (a.size() == 1) {
    for (const std::string& r : ads.requests()) c.out() << r << "\n";
    return;
  }
  if (a[1] == "clear" && a.size() == 2) {
    ads.ClearRequests();
    return;
  }
  if (a[1] == "close" && a.size() == 2) {
    // CloseInterstitial returns quietly when nothing is showing, so this test is what makes that
    // case an error.
    if (!ads.interstitialOnScreen()) throw ConsoleError{"no interstitial on screen"};
    ads.CloseInterstitial();
    return;
  }
  if (a[1] == "fail" && a.size() == 3) {
    ads.setFailing(Console::parseBool(a[2]));
    return;
  }
  if (a[1] == "ready" && a.size() == 4) {
    int n = Console::parseInt(a[2]);
    bool ready = Console::parseBool(a[3]);
    if (!ads.SetInterstitialReady(n, ready))
      throw ConsoleError{"advertiser number must be 0-" + std::to_string(AdMediation::kAdvertiserCount - 1) +
                         ", got " + a[2]};
    return;
  }
  throw ConsoleError{std::string("usage: ") + kAdsUsage};
}

// Both command words count, so the text is a[2] and the number a[3]. The whole recorded line must
// match: after one "banner top smart", asking for "banner top" finds 0.
void expectAds(Console& c, const Console::Args& a) {
  c.needArgs(a, 4, 4);
  int got = AdMediation::Instance().requestCount(a[2]);
  int want = Console::parseInt(a[3]);
  if (got != want) throw ExpectFailed{"ads \"" + a[2] + "\" " + std::to_string(want) + " times", std::to_string(got)};
}

// Initialising this constant runs the lambda, which registers both commands without a call from
// elsewhere.
[[maybe_unused]] const bool registered = [] {
  Console::AddCommand("ads", kAdsUsage, adsCommand);
  Console::AddCommand("expect ads", "expect ads \"LINE\" N", expectAds);
  return true;
}();

}  // namespace
}  // namespace sh
