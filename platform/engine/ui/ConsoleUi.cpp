// Console commands that read and press the UI controls: text, click, interactable, slider.
#include "platform/engine/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"

namespace sh {
namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

// The object's own label, else the first label below it (a button's caption).
Text& requireText(Console& c, const std::string& obj) {
  GameObject& g = c.requireObject(obj);
  Text* t = g.GetComponent<Text>();
  if (!t) t = g.GetComponentInChildren<Text>(true);
  if (!t) throw ConsoleError{"object '" + obj + "' has no text label"};
  return *t;
}

// Searches by the base class, so one lookup serves buttons, toggles and sliders alike.
Selectable& requireSelectable(Console& c, const std::string& obj) {
  GameObject& g = c.requireObject(obj);
  Selectable* s = g.GetComponent<Selectable>();
  if (!s) throw ConsoleError{"object '" + obj + "' has no button, toggle or slider"};
  return *s;
}

// Initialising this constant runs the lambda, which registers the commands at program start
// without a call from elsewhere. The stored value carries no information; it only gives the lambda
// something to initialise.
const bool installed = [] {
  using A = Console::Args;
  Console::AddCommand("text", "text OBJ", [](Console& c, const A& a) {
    // The count includes the command's own word, so "text OBJ" is 2 and the object is a[1]. The
    // two-word "expect" commands take 4, with the object at a[2].
    c.needArgs(a, 2, 2);
    c.out() << requireText(c, a[1]).text << "\n";
  });
  Console::AddCommand("interactable", "interactable OBJ", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    c.out() << boolText(requireSelectable(c, a[1]).interactable) << "\n";
  });
  Console::AddCommand("click", "click OBJ", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    GameObject& g = c.requireObject(a[1]);
    Selectable& s = requireSelectable(c, a[1]);
    // The checks come before the press, so a refused click changes nothing. The first that fails
    // names the reason: a control that is both inactive and not interactable is reported as not
    // active.
    if (!g.activeInHierarchy()) throw ConsoleError{"'" + a[1] + "' is not active"};
    if (!s.interactable) throw ConsoleError{"'" + a[1] + "' is not interactable"};
    if (!s.isActiveAndEnabled()) throw ConsoleError{"'" + a[1] + "' is disabled"};
    // The press goes through the concrete type. A slider is a Selectable too and gets past the
    // checks above, but ends in the last branch with an error.
    if (auto* b = dynamic_cast<Button*>(&s)) b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(&s)) t->Click();
    else throw ConsoleError{"'" + a[1] + "' is not a button or a toggle"};
  });
  Console::AddCommand("slider", "slider OBJ VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    GameObject& g = c.requireObject(a[1]);
    Slider* s = g.GetComponent<Slider>();
    if (!s) throw ConsoleError{"object '" + a[1] + "' has no slider"};
    // The number goes through setValue rather than straight into a field. Unlike click, this
    // command does not itself test whether the control is active or interactable.
    s->setValue(Console::parseFloat(a[2]));
  });
  Console::AddCommand("expect text", "expect text OBJ \"TEXT\"", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    const std::string& got = requireText(c, a[2]).text;
    // The whole label must match exactly, case and spaces included. Both texts are quoted in the
    // failure so that a stray space at either end can be seen.
    if (got != a[3]) throw ExpectFailed{"text " + a[2] + " \"" + a[3] + "\"", "\"" + got + "\""};
  });
  Console::AddCommand("expect interactable", "expect interactable OBJ true|false", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    bool want = Console::parseBool(a[3]);
    bool got = requireSelectable(c, a[2]).interactable;
    // The values are compared as booleans, but the failure repeats the expected word as it was
    // typed.
    if (want != got) throw ExpectFailed{"interactable " + a[2] + " " + a[3], boolText(got)};
  });
  return true;
}();

}  // namespace
}  // namespace sh
