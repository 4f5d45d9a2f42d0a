#include "audio/SettingsView.h"

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/RenderSettings.h"

namespace sh {

namespace {
// Tints of a button's face: the level in use stands out in bright gold.
const Color kChosen{1.5f, 1.65f, 1.1f, 1};
const Color kOther = Color::white();
}  // namespace

void SettingsView::Update() {
  if (musicSlider && musicValue) musicValue->text = std::to_string(static_cast<int>(std::lround(musicSlider->value() * 100))) + "%";
  if (soundCaption) soundCaption->text = AudioListener::volume() > 0.0f ? "Sound: On" : "Sound: Off";
  int current = QualitySettings::GetQualityLevel();
  for (size_t i = 0; i < qualityButtons.size(); ++i)
    if (qualityButtons[i])
      qualityButtons[i]->color = static_cast<int>(i) == current ? kChosen : kOther;
}

// Hidden along with the dialog it sits in, the screen is closed: that dialog opens on its own
// buttons next time.
void SettingsView::OnDisable() { gameObject().SetActive(false); }

SH_REFLECT(SettingsView) {}

}  // namespace sh
