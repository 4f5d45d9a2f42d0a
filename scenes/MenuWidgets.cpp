/*
 * Creates the menus' user interface objects under a given parent and returns them for the caller
 * to wire up. canvas() also records the scene's click component in a shared static, which
 * clickThrough reads, so it has to run before the buttons are made. plainButton gives the look
 * alone; button and openButton add the sound and the action to it. exitDialog is put together from
 * the other builders.
 */
#include "scenes/MenuWidgets.h"

#include "audio/soundclick.h"
#include "platform/engine/audio/AudioSource.h"

namespace sh::menu {
namespace {
// The size a button starts with; a caller that wants another calls Place again on its
// RectTransform.
const Vec2 kButtonSize{240, 64};

// The button sound of the scene being built (absent once its scene is gone).
Ref<soundclick>& sceneClick() {
  static Ref<soundclick> click;
  return click;
}

Button& plainButton(const std::string& name, const std::string& caption, GameObject& parent, Vec2 position) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, kButtonSize);
  g.AddComponent<Image>().color = {0.85f, 0.55f, 0.15f, 1};
  Button& b = g.AddComponent<Button>();
  GameObject& text = GameObject::Create("Text", &g.transform());
  text.AddComponent<RectTransform>().Fill();
  Text& t = text.AddComponent<Text>();
  t.text = caption;
  t.fontSize = 24;
  t.alignment = TextAnchor::MiddleCenter;
  // The caption covers the whole button, so it must let the pointer through to the button behind
  // it.
  t.raycastTarget = false;
  return b;
}
}  // namespace

GameObject& canvas() {
  GameObject& g = GameObject::Create("Canvas");
  // Menus and dialogs are laid out on the whole reference screen: it fits inside any window.
  g.AddComponent<Canvas>().scaleMode = Canvas::ScaleMode::Expand;
  g.AddComponent<RectTransform>().Fill();
  GameObject& sound = GameObject::Create("ButtonSound", &g.transform());
  AudioSource& emitter = sound.AddComponent<AudioSource>();
  emitter.playOnAwake = false;
  soundclick& click = sound.AddComponent<soundclick>();
  click.source = &emitter;
  click.click = ProceduralSound::Make("click");
  // Replaces the previous scene's sound, so buttons made from now on click through this canvas.
  sceneClick() = &click;
  return g;
}

void clickThrough(Button& b) {
  // Looked up once, as the button is built: without a live canvas sound the button simply gets no
  // click.
  if (sceneClick()) b.onClick.AddCall(*sceneClick(), "PlaySound");
}

GameObject& panel(const std::string& name, GameObject& parent, bool shown) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.AddComponent<RectTransform>().Fill();
  g.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  g.SetActive(shown);
  return g;
}

Text& label(const std::string& name, const std::string& text, GameObject& parent, Vec2 position, int fontSize) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  // The box is one line high and centred on the position; longer text needs a new Place from the
  // caller, as the mission board does for its briefs.
  g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, {600, 48});
  Text& t = g.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = TextAnchor::MiddleCenter;
  return t;
}

Button& button(const std::string& name, const std::string& caption, GameObject& parent, Vec2 position,
               Component& target, const std::string& method, Value argument, ClickSound sound) {
  Button& b = plainButton(name, caption, parent, position);
  if (sound == ClickSound::Scene) clickThrough(b);
  b.onClick.AddCall(target, method, std::move(argument));
  return b;
}

Button& openButton(const std::string& name, const std::string& caption, GameObject& parent, Vec2 position,
                   GameObject* show, GameObject* hide) {
  Button& b = plainButton(name, caption, parent, position);
  clickThrough(b);
  if (show) alsoShow(b, *show);
  if (hide) alsoShow(b, *hide, false);
  return b;
}

void card(GameObject& dialog, Vec2 position, Vec2 size) {
  constexpr float kFrame = 4;
  GameObject& frame = GameObject::Create("CardFrame", &dialog.transform());
  // The frame shows 4 pixels on each side of the face: a card of 620 x 230 gets a frame of 628 x
  // 238. The face is made second, so it covers the frame's middle.
  frame.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, size + Vec2(2 * kFrame));
  frame.AddComponent<Image>().color = {0.85f, 0.55f, 0.15f, 1};
  GameObject& face = GameObject::Create("Card", &dialog.transform());
  face.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, size);
  face.AddComponent<Image>().color = {0.16f, 0.12f, 0.08f, 1};
}

// The handler must offer methods named ExitYes and ExitNo, since they are called by name.
void exitDialog(GameObject& dialog, Component& handler) {
  card(dialog, {0, 10}, {620, 230});
  label("ExitQuestion", "Leave the savanna?", dialog, {0, 60});
  button("ExitYes", "Yes", dialog, {-140, -40}, handler, "ExitYes");
  button("ExitNo", "No", dialog, {140, -40}, handler, "ExitNo");
}

void alsoShow(Button& b, GameObject& object, bool shown) {
  Ref<GameObject> target = &object;
  // Captured by value, because the listener runs long after this call has returned. It adds to the
  // button's earlier calls and does not replace them.
  b.onClick.AddListener([target, shown] { target->SetActive(shown); });
}

}  // namespace sh::menu
