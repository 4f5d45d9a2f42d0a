/*
 * Shows and hides a confirmation panel: hidden at start, opened by the escape key, closed by
 * ExitNo, while ExitYes quits. Reflection exposes both answers by name.
 */
#include "flow/ExitScreen.h"

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"

namespace sh {

void ExitScreen::Start() { exitGameDialague->SetActive(false); }

void ExitScreen::Update() {
  if (Input::GetKeyDown(key::Escape)) exitGameDialague->SetActive(true);
}

void ExitScreen::ExitYes() { Application::Quit(); }

void ExitScreen::ExitNo() { exitGameDialague->SetActive(false); }

SH_REFLECT(ExitScreen) {
  cls.method("ExitYes", &ExitScreen::ExitYes);
  cls.method("ExitNo", &ExitScreen::ExitNo);
}

}  // namespace sh
