#include "flow/Timer.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "flow/GameManager.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace sh {

Ref<GameObject> Timer::plyr;

void Timer::Start() {
  addd = 0;
  myTime = GameManager::Instance->timervalue;
}

void Timer::FixedUpdate() { TimerFunction(); }

void Timer::TimerFunction() {
  // The label shows the time as it was at the beginning of the step, held within what two-digit
  // minutes and seconds can show (a script or designer may set any value).
  int whole = std::clamp(saturatingInt(myTime), 0, kMaxShownSeconds);
  int minutes = whole / 60;
  int seconds = whole % 60;
  myTime -= Time::deltaTime();
  if (myTime <= 0.0f) {
    GameManager::Instance->gameOverDialogue->SetActive(true);
    timertxt->text = "00 : 00";
    Time::setTimeScale(0.0f);
    if (addd == 0) {
      AdsManager::Instance().ShowInterstitial();
      addd = 1;
    }
    return;
  }
  timertxt->text = (minutes < 10 ? "0" : "") + std::to_string(minutes) + (seconds < 10 ? " : 0" : " : ") +
                   std::to_string(seconds);
}

SH_REFLECT(Timer) {
  cls.field("myTime", &Timer::myTime);
  cls.method("TimerFunction", &Timer::TimerFunction);
}

}  // namespace sh
