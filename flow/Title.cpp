/*
 * Sets normal speed, waits, then loads by build index plus one, so another scene has to follow
 * this one.
 */
#include "flow/Title.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace sh {

void Title::Start() {
  Time::setTimeScale(1.0f);
  Invoke("TitleLoad", 3.0f);
}

void Title::TitleLoad() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1); }

SH_REFLECT(Title) { cls.method("TitleLoad", &Title::TitleLoad); }

}  // namespace sh
