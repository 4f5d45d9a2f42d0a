/*
 * Turns the loading object on, then schedules the scene change by name, so the text given to
 * Invoke has to match the name registered at the bottom.
 */
#include "flow/Splash.h"

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

namespace sh {

void Splash::Start() {
  OnScreenChange();
  Invoke("Levelsel", 3.0f);
  Log::Write("Hello..........");
}

void Splash::OnScreenChange() { loadingScreen->SetActive(true); }

void Splash::Levelsel() { SceneManager::LoadScene("LevelSelection"); }

SH_REFLECT(Splash) {
  cls.method("OnScreenChange", &Splash::OnScreenChange);
  cls.method("Levelsel", &Splash::Levelsel);
}

}  // namespace sh
