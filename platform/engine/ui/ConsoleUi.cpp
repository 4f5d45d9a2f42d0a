// Console commands that read and press the UI controls: text, click, interactable, slider.
#include "platform/engine/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"

namespace sh {
namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

void need(const Console::Args& a, size_t n, const char* usage) {
  if (a.size() != n) throw ConsoleError{std::string("usage: ") + usage};
}

// The object's own label, else the first label below it (a button's caption).
Text& requireText(Console& c, const std::string& obj) {
  GameObject& g = c.requireObject(obj);
  Text* t = g.GetComponent<Text>();
  if (!t) t = g.GetComponentInChildren<Text>(true);
  if (!t) throw ConsoleError{"object '" + obj + "' has no text label"};
  return *t;
}

Selectable& requireSelectable(Console& c, const std::string& obj) {
  GameObject& g = c.requireObject(obj);
  Selectable* s = g.GetComponent<Selectable>();
  if (!s) throw ConsoleError{"object '" + obj + "' has no button, toggle or slider"};
  return *s;
}

const bool installed = [] {
  using A = Console::Args;
  Console::AddCommand("text", [](Console& c, const A& a) {
    need(a, 2, "text OBJ");
    c.out() << requireText(c, a[1]).text << "\n";
  });
  Console::AddCommand("interactable", [](Console& c, const A& a) {
    need(a, 2, "interactable OBJ");
    c.out() << boolText(requireSelectable(c, a[1]).interactable) << "\n";
  });
  Console::AddCommand("click", [](Console& c, const A& a) {
    need(a, 2, "click OBJ");
    GameObject& g = c.requireObject(a[1]);
    Selectable& s = requireSelectable(c, a[1]);
    if (!g.activeInHierarchy()) throw ConsoleError{"'" + a[1] + "' is not active"};
    if (!s.interactable) throw ConsoleError{"'" + a[1] + "' is not interactable"};
    if (!s.isActiveAndEnabled()) throw ConsoleError{"'" + a[1] + "' is disabled"};
    if (auto* b = dynamic_cast<Button*>(&s)) b->Click();
    else if (auto* t = dynamic_cast<Toggle*>(&s)) t->Click();
    else throw ConsoleError{"'" + a[1] + "' is not a button or a toggle"};
  });
  Console::AddCommand("slider", [](Console& c, const A& a) {
    need(a, 3, "slider OBJ VALUE");
    GameObject& g = c.requireObject(a[1]);
    Slider* s = g.GetComponent<Slider>();
    if (!s) throw ConsoleError{"object '" + a[1] + "' has no slider"};
    s->setValue(Console::parseFloat(a[2]));
  });
  Console::AddCommand("expect text", [](Console& c, const A& a) {
    need(a, 4, "expect text OBJ \"TEXT\"");
    const std::string& got = requireText(c, a[2]).text;
    if (got != a[3]) throw ExpectFailed{"text " + a[2] + " \"" + a[3] + "\"", "\"" + got + "\""};
  });
  Console::AddCommand("expect interactable", [](Console& c, const A& a) {
    need(a, 4, "expect interactable OBJ true|false");
    bool want = Console::parseBool(a[3]);
    bool got = requireSelectable(c, a[2]).interactable;
    if (want != got) throw ExpectFailed{"interactable " + a[2] + " " + a[3], boolText(got)};
  });
  return true;
}();

}  // namespace
}  // namespace sh
