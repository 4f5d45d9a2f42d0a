/*
 * Builds the settings page and the components behind it. The components sit on a root object apart
 * from the page, so hiding the page does not switch them off. Controls call them by method name,
 * while SettingsView and MiniMapSwitch hold pointers to the sliders, buttons and captions they
 * deal with. The rows share fixed positions, and the quality buttons are spread to suit the number
 * of levels.
 */
#include "scenes/SettingsScreen.h"

#include <algorithm>
#include <string>

#include "audio/AudioOnOff.h"
#include "audio/QualitySetting.h"
#include "audio/SettingsView.h"
#include "audio/menuSettingManagerScript.h"
#include "hud/MiniMapSwitch.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/ProceduralMusic.h"
#include "platform/engine/render/RenderSettings.h"
#include "scenes/MenuWidgets.h"

namespace sh {
namespace {

// Rows of the screen, in reference pixels from its centre: a caption on the left, the control
// to its right.
constexpr float kCaptionX = -330.0f;
constexpr float kControlX = 80.0f;
constexpr float kMusicRow = 150.0f;
constexpr float kSoundRow = 60.0f;
constexpr float kQualityRow = -30.0f;
constexpr float kQualityNoteRow = -90.0f;
constexpr float kMiniMapRow = -160.0f;
constexpr float kBackRow = -260.0f;

// The control must already have a RectTransform; its earlier place and size are replaced.
void resize(Component& control, Vec2 position, Vec2 size) {
  control.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, position, size);
}

// The row constant is the height of the caption's centre. With a box 260 wide and left-aligned
// text, the captions start on a common edge at -330 - 130 = -460.
Text& caption(const std::string& name, const std::string& text, GameObject& parent, float row) {
  Text& t = menu::label(name, text, parent, {kCaptionX, row});
  resize(t, {kCaptionX, row}, {260, 48});
  t.alignment = TextAnchor::MiddleLeft;
  return t;
}

}  // namespace

SettingsScreen buildSettingsScreen(GameObject& parent, GameObject& preferences,
                                   const std::vector<GameObject*>& musicEmitters, GameObject* returnTo) {
  SettingsScreen screen;
  GameObject& managerObject = GameObject::Create("SettingsManager");
  menuSettingManagerScript& settings = managerObject.AddComponent<menuSettingManagerScript>();
  AudioOnOff& sound = managerObject.AddComponent<AudioOnOff>();
  QualitySetting& quality = managerObject.AddComponent<QualitySetting>();
  settings.preferenceManager = &preferences;
  // An empty list is fine: the slider is then built with no emitter attached.
  for (GameObject* g : musicEmitters) settings.audioSourcesUsed.push_back(g);

  GameObject& panel = menu::panel("settingsScreen", parent, false);
  panel.GetComponent<Image>()->color = {0.05f, 0.04f, 0.02f, 1.0f};  // a page of its own over the dialog
  SettingsView& view = panel.AddComponent<SettingsView>();
  menu::label("SettingsTitle", "Settings", panel, {0, 260}, 48);

  caption("MusicCaption", "Music volume", panel, kMusicRow);
  GameObject& sliderObject = GameObject::Create("musicSlider", &panel.transform());
  sliderObject.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {kControlX, kMusicRow}, {420, 28});
  Slider& slider = sliderObject.AddComponent<Slider>();
  slider.onValueChanged.AddCall(settings, "SetmusicValue");
  settings.musicSlider = &sliderObject;
  // The slider ends at 80 + 210 = 290 and this box begins at 310, which leaves a gap of 20. The
  // text starts empty.
  Text& percent = menu::label("musicValue", "", panel, {kControlX + 290, kMusicRow});
  resize(percent, {kControlX + 290, kMusicRow}, {120, 48});
  view.musicSlider = &slider;
  view.musicValue = &percent;

  caption("SoundCaption", "Sound", panel, kSoundRow);
  Button& soundButton = menu::button("SoundButton", "Sound: On", panel, {kControlX, kSoundRow}, sound, "SoundMethod");
  // The panel is already hidden at this point, so the search has to include inactive children.
  view.soundCaption = soundButton.GetComponentInChildren<Text>(true);

  caption("QualityCaption", "Graphics", panel, kQualityRow);
  std::vector<std::string> levels = QualitySettings::names();
  int count = static_cast<int>(levels.size());
  // Three levels stand 180 apart, six only 100, so the row stays within 600. The lower bound of 1
  // avoids a division by zero when the list is empty.
  float spacing = std::min(180.0f, 600.0f / static_cast<float>(std::max(count, 1)));
  for (int i = 0; i < count; ++i) {
    // Centres the row on the controls' column: three levels land at -100, 80 and 260.
    Vec2 at{kControlX + (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * spacing, kQualityRow};
    // The button passes its own index, so the order of the names decides which level SetQuality
    // receives.
    Button& b = menu::button("quality" + std::to_string(i), levels[static_cast<size_t>(i)], panel, at, quality, "SetQuality", i);
    // Narrower than the step by 16, so neighbours keep a gap however many levels there are.
    resize(b, at, {spacing - 16.0f, 56});
    view.qualityButtons.push_back(&b);
  }
  Text& note = menu::label("QualityNote", "The graphics level lasts until you quit the game", panel, {kControlX, kQualityNoteRow}, 20);
  resize(note, {kControlX, kQualityNoteRow}, {640, 32});

  caption("MiniMapCaption", "Mini map", panel, kMiniMapRow);
  // Placed on the manager and not on the page, so it is there while the page is hidden.
  MiniMapSwitch& miniMap = managerObject.AddComponent<MiniMapSwitch>();
  Button& miniMapButton = menu::button("MiniMapButton", "Mini map: Off", panel, {kControlX, kMiniMapRow}, miniMap, "Toggle");
  miniMap.caption = miniMapButton.GetComponentInChildren<Text>(true);

  // With no returnTo the button just closes the page.
  menu::openButton("SettingsBack", "Back", panel, {0, kBackRow}, returnTo, &panel);

  screen.panel = &panel;
  screen.manager = &managerObject;
  screen.music = &slider;
  return screen;
}

// Sets no volume itself; pass the returned object in musicEmitters to put it under the music
// slider, as the main menu does.
GameObject& buildMusic(const std::string& name, const std::string& theme) {
  GameObject& g = GameObject::Create(name);
  AudioSource& emitter = g.AddComponent<AudioSource>();
  emitter.clip = ProceduralMusic::Make(theme);
  emitter.loop = true;
  emitter.playOnAwake = true;
  emitter.setSpatialBlend(0.0f);
  return g;
}

}  // namespace sh
