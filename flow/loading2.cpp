#include "flow/loading2.h"

#include "ads/AdsManager.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"

namespace sh {

void loading2::Start() {
  Time::setTimeScale(1.0f);
  loading->setValue(loading->minValue());
}

void loading2::Update() {
  // Per frame, not per second: the bar's speed follows the frame rate.
  loading->setValue(loading->value() + kStep * Time::timeScale());
  if (loading->value() >= kFull && !leaving_) {
    leaving_ = true;
    AdsManager::Instance().ShowInterstitial(kAdvertiser);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1);
  }
}

SH_REFLECT(loading2) {}

}  // namespace sh
