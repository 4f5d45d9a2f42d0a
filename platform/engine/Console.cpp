/*
 * Reads text lines, splits each into words and runs the matching entry of one command table. run()
 * takes lines from a stream and turns exceptions into messages and an exit status, while execute()
 * handles a single line and lets them through. Built-in commands are registered on first need by
 * ConsoleBuiltins::install() and share the table with those other modules add through AddCommand.
 * Handlers report trouble by throwing ConsoleError or ExpectFailed, and reach objects through the
 * engine's scene walk and fields through reflection. Log lines arrive through a sink into two
 * lists, one for printing and one for the log expectations.
 */
#include "platform/engine/Console.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace sh {
namespace {

struct Command {
  Console::Handler handler;
  std::string usage;
};

// The one table of commands: the parser dispatches through it and `help` lists it.
std::map<std::string, Command>& commands() {
  // A function-local static is built at its first use, so a module may register commands from a
  // static initialiser whatever the order in which the files are initialised.
  static std::map<std::string, Command> c;
  return c;
}

// The names press and release accept. The error text in the button handler below repeats them by
// hand, so a name added here has to be added there too.
const char* kPlayerButtons[] = {"fire",   "aim",   "use",       "grenade",    "jump",          "sprint",
                                "crouch", "prone", "lean-left", "lean-right", "toggle-camera", "pause", "switch-weapon",
                                "reload"};

// Checks a subcommand whose own form is narrower than the usage of the whole command. The count
// includes the command word, so "prefs get KEY" needs exactly 3.
void need(const Console::Args& a, size_t min, size_t max, const char* usage) {
  if (a.size() < min || a.size() > max) throw ConsoleError{std::string("usage: ") + usage};
}

std::string fmtFloat(double v) { return formatNumber(v); }

// Refuse a frames or seconds line that would run past the console's bounds.
void checkFrameCount(double frames) {
  // The count comes in as a double so that a huge quotient from the seconds command can be
  // compared before anything is cast to int: 3600 s in steps of 0.0001 s is about 36 million
  // frames and is refused.
  if (frames > Console::kMaxFrames)
    throw ConsoleError{"that would run " + formatNumber(frames) + " frames; at most " +
                       std::to_string(Console::kMaxFrames) + " at a time"};
}
void checkSpan(double seconds) {
  if (seconds > Console::kMaxSpanSeconds)
    throw ConsoleError{"that would run " + formatNumber(seconds) + " s; at most " +
                       formatNumber(Console::kMaxSpanSeconds) + " s at a time"};
}

std::string boolText(bool b) { return b ? "true" : "false"; }

// "T.FIELD" -> (T, FIELD), splitting at the last dot.
std::pair<std::string, std::string> splitMember(const std::string& s) {
  // The last dot is used so that the part before it may hold dots itself: "a.b.c" gives "a.b" and
  // "c". Text with no dot, or with nothing on one side of it, is refused.
  auto dot = s.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
    throw ConsoleError{"expected CLASS.MEMBER, got '" + s + "'"};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// The reference returned points into the class's reflection data, not into the component. A
// component without class info fails with the same error as one without the field.
const FieldInfo& requireField(const Component& c, const std::string& field) {
  const ClassInfo* info = c.classInfo();
  const FieldInfo* f = info ? info->findField(field) : nullptr;
  if (!f) throw ConsoleError{"no field '" + field + "' on " + (info ? info->name : std::string("this component"))};
  return *f;
}

const StaticFieldInfo& requireStatic(const std::string& member) {
  auto [cls, field] = splitMember(member);
  const ClassInfo* info = Reflection::find(cls);
  if (!info) throw ConsoleError{"unknown class '" + cls + "'"};
  const StaticFieldInfo* f = info->findStatic(field);
  if (!f) throw ConsoleError{"no static field '" + field + "' on " + cls};
  return *f;
}

// Turns text into a value of the wanted type or throws, so callers can hand the result straight to
// a setter and bad text leaves the field unchanged.
Value parseOrFail(ValueType t, const std::string& text) {
  auto v = parseValue(t, text);
  if (!v) throw ConsoleError{"'" + text + "' is not a " + typeName(t)};
  return *v;
}

}  // namespace

struct ConsoleBuiltins {
  static void install();
};

// Registering a name again replaces the earlier entry, so the last registration wins.
void Console::AddCommand(const std::string& name, const std::string& usage, Handler handler) {
  commands()[name] = Command{std::move(handler), usage};
}

void Console::AddCommand(const std::string& name, Handler handler) { AddCommand(name, name, std::move(handler)); }

std::string Console::HelpText(const std::string& name) {
  // This is a static function that may be called before any Console exists, so the built-in
  // commands are put in the table here as well.
  ConsoleBuiltins::install();
  if (!name.empty()) {
    auto it = commands().find(name);
    // An unknown name gives an empty text, which the help command turns into an error. A known one
    // gives at least the line break.
    return it == commands().end() ? "" : it->second.usage + "\n";
  }
  std::string text;
  for (auto& [n, cmd] : commands()) text += cmd.usage + "\n";
  return text;
}

// Depends on execute() having stored the command's name in running_. For expectations the count
// covers both leading words, so "expect log LINE" has 3.
void Console::needArgs(const Args& a, size_t min, size_t max) const {
  if (a.size() >= min && a.size() <= max) return;
  auto it = commands().find(running_);
  throw ConsoleError{"usage: " + (it == commands().end() ? running_ : it->second.usage)};
}

Console::Console(std::ostream& out) : out_(out) {
  ConsoleBuiltins::install();
  // Each line goes into two lists with separate lives: printing with "log" empties unprinted_, and
  // "log clear" empties sinceClear_. Neither touches the other, so printing the log does not
  // change what the expectations count.
  sink_ = Log::AddSink([this](const std::string& line) {
    unprinted_.push_back(line);
    sinceClear_.push_back(line);
  });
}

// The sink holds a pointer to this console, so it has to be gone before the console is.
Console::~Console() { Log::RemoveSink(sink_); }

// Splits at blanks outside quotes, one character at a time. The line: set Gun.label "two words" #
// note gives three words: set, Gun.label and two words. `have` records that a word has begun even
// if it is still empty, which is how "" comes out as an empty word instead of vanishing.
std::vector<std::string> Console::tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuote = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuote) {
      // Inside quotes a backslash escapes only a quote or another backslash; before any other
      // character it is kept as it is. Outside quotes it has no special meaning.
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        // The closing quote does not end the word, so ab"c d"e is the single word abc de.
        inQuote = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      inQuote = have = true;
    } else if (c == '#' && !have) {  // a comment starts a word; CLASS#N is not one
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (inQuote) throw ConsoleError{"unterminated quote"};
  // The last word has no blank after it to push it out, so it is added here.
  if (have) out.push_back(cur);
  return out;
}

// Reads until the input ends, a quit command has run or, in a script, a line has failed. The two
// console exception types do not derive from std::exception, so each needs its own handler here;
// the third handler takes errors thrown by the engine or the library.
int Console::run(std::istream& in, bool interactive) {
  if (interactive) out_ << "Savanna Hunt console: type help for the commands, quit to leave." << std::endl;
  std::string line;
  int lineNo = 0;
  for (;;) {
    // Tested before the prompt and the read, so nothing after a quit line is consumed from the
    // input.
    if (quit_) break;
    if (interactive) out_ << "hunt> " << std::flush;
    if (!std::getline(in, line)) break;
    ++lineNo;
    // A script names the line that failed and stops; a person sees the message and goes on.
    std::string where = interactive ? "" : " (line " + std::to_string(lineNo) + ")";
    int status = 0;
    try {
      execute(line);
    } catch (const ExpectFailed& f) {
      out_ << "expect failed" << where << ": " << f.what << ", got " << f.got << std::endl;
      status = 1;
    } catch (const ConsoleError& e) {
      out_ << "error" << where << ": " << e.message << std::endl;
      status = 2;
    } catch (const std::exception& e) {
      out_ << "error" << where << ": " << e.what() << std::endl;
      status = 2;
    }
    if (status && !interactive) return status;
  }
  if (interactive && !quit_) out_ << std::endl;  // end of input: leave the terminal on a new line
  return 0;
}

void Console::execute(const std::string& line) {
  Args args = tokenize(line);
  // Blank lines and lines holding only a comment give no words and do nothing.
  if (args.empty()) return;
  std::string name = args[0];
  // Expectations are stored under two words, such as "expect log". The handler still gets the
  // whole line, so its first operand is args[2] and not args[1].
  if (name == "expect") {
    if (args.size() < 2) throw ConsoleError{"usage: expect WHAT ..."};
    name = "expect " + args[1];
  }
  auto it = commands().find(name);
  if (it == commands().end()) throw ConsoleError{"unknown command '" + name + "' (help lists the commands)"};
  // Set before the handler runs, because needArgs looks up the usage by this name.
  running_ = name;
  it->second.handler(*this, args);
}

GameObject* Console::findObject(const std::string& nameOrPath) const {
  GameObject* found = nullptr;
  // A path is split at its first slash: "Root/A/B" looks for "A/B" below a root named "Root".
  // Several roots may share the name, so the search goes on to the next one when the rest is not
  // found. A path that fails is not tried as a plain name.
  if (nameOrPath.find('/') != std::string::npos) {
    std::string rootName = nameOrPath.substr(0, nameOrPath.find('/'));
    std::string rest = nameOrPath.substr(nameOrPath.find('/') + 1);
    for (GameObject* r : Engine::get().roots()) {
      if (r->destroyRequested() || r->name() != rootName) continue;
      if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
  }
  // A plain name gives the first match in scene order, switched on or off. Returning false ends
  // the walk, and objects already marked for destruction are skipped by it.
  Engine::get().forEachObject([&](GameObject& g) {
    if (g.name() == nameOrPath) found = &g;
    return found == nullptr;
  });
  return found;
}

GameObject& Console::requireObject(const std::string& nameOrPath) const {
  GameObject* g = findObject(nameOrPath);
  if (!g) throw ConsoleError{"no object '" + nameOrPath + "'"};
  return *g;
}

// The colon form is tested first, and everything after the colon is then the class name. N counts
// from 0, so "Enemy#1" is the second live one in scene order and "Enemy" means the same as
// "Enemy#0".
Component& Console::resolveComponent(const std::string& target) const {
  std::string cls = target;
  GameObject* on = nullptr;
  int nth = 0;
  if (auto colon = target.rfind(':'); colon != std::string::npos) {
    on = &requireObject(target.substr(0, colon));
    cls = target.substr(colon + 1);
  } else if (auto hash = target.rfind('#'); hash != std::string::npos) {
    cls = target.substr(0, hash);
    nth = parseInt(target.substr(hash + 1));
    if (nth < 0) throw ConsoleError{"instance number must not be negative"};
  }
  const ClassInfo* info = Reflection::find(cls);
  if (!info) throw ConsoleError{"unknown class '" + cls + "'"};
  if (on) {
    for (auto& c : on->components())
      if (!c->destroyRequested() && info->isInstance(*c)) return *c;
    throw ConsoleError{"object '" + on->name() + "' has no " + cls};
  }
  int seen = 0;
  // The order of the tests matters: seen++ is reached only by a live instance of the class, so
  // other components do not use up a number. For #1 the first match compares 0 with 1 and moves
  // on, and the second compares equal.
  for (Component* c : Engine::get().allComponents(true))
    if (info->isInstance(*c) && !c->destroyRequested() && seen++ == nth) return *c;
  throw ConsoleError{nth ? "no " + cls + "#" + std::to_string(nth) + " in the scene" : "no " + cls + " in the scene"};
}

bool Console::parseBool(const std::string& s) {
  if (s == "true") return true;
  if (s == "false") return false;
  throw ConsoleError{"expected true or false, got '" + s + "'"};
}

int Console::parseInt(const std::string& s) {
  auto v = parseValue(ValueType::Int, s);
  if (!v) throw ConsoleError{"expected an integer, got '" + s + "'"};
  return std::get<int>(*v);
}

// Infinity and NaN are refused as well as text that is no number, so handlers can compare and
// divide without meeting them.
float Console::parseFloat(const std::string& s) {
  auto v = parseValue(ValueType::Float, s);
  if (!v || !std::isfinite(std::get<float>(*v))) throw ConsoleError{"expected a number, got '" + s + "'"};
  return std::get<float>(*v);
}

// Stops early once the game has asked to quit, so fewer than count frames may run.
void Console::runFrames(int count, float dt) {
  for (int i = 0; i < count && !Engine::get().quitRequested(); ++i) Engine::get().frame(dt);
}

bool Console::sameValue(const std::string& expected, const Value& actual) {
  // strtod must use up the whole text: "12abc" and the empty text are refused, and so are infinity
  // and NaN.
  auto number = [](const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out);
  };
  double want = 0;
  switch (typeOf(actual)) {
    // Compared as doubles, so "3.0" matches the integer 3 while "3.5" does not match it.
    case ValueType::Int: return number(expected, want) && want == std::get<int>(actual);
    // The tolerance covers float storage: 0.1 written in a script and 0.1f differ by roughly
    // 1.5e-9.
    case ValueType::Float: return number(expected, want) && std::fabs(want - std::get<float>(actual)) <= 1e-4;
    case ValueType::Bool: return expected == (std::get<bool>(actual) ? "true" : "false");
    case ValueType::String: return expected == std::get<std::string>(actual);
    case ValueType::Vec3: {
      // The expected text is one word holding three numbers, so a script has to quote it, as in "1
      // 2 3". A fourth part makes the comparison fail, and each axis has its own tolerance.
      std::istringstream in(expected);
      std::string x, y, z, rest;
      double v[3];
      if (!(in >> x >> y >> z) || (in >> rest) || !number(x, v[0]) || !number(y, v[1]) || !number(z, v[2]))
        return false;
      const Vec3& got = std::get<Vec3>(actual);
      return std::fabs(v[0] - got.x) <= 1e-4 && std::fabs(v[1] - got.y) <= 1e-4 && std::fabs(v[2] - got.z) <= 1e-4;
    }
    // An empty value matches no text at all.
    case ValueType::None: break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

void ConsoleBuiltins::install() {
  // Runs once per process. Without the flag a second Console would register the built-ins again
  // and overwrite a command that had replaced one of them in the meantime.
  static bool done = false;
  if (done) return;
  done = true;
  using A = Console::Args;

  Console::AddCommand("prefs", "prefs clear | prefs set KEY int|float|string VALUE | prefs get KEY | prefs delete KEY", [](Console& c, const A& a) {
    c.needArgs(a, 2, 5);
    const std::string& sub = a[1];
    if (sub == "clear") {
      Prefs::DeleteAll();
    } else if (sub == "get") {
      need(a, 3, 3, "prefs get KEY");
      c.out() << Prefs::Describe(a[2]) << "\n";
    } else if (sub == "delete") {
      need(a, 3, 3, "prefs delete KEY");
      Prefs::DeleteKey(a[2]);
    } else if (sub == "set") {
      need(a, 5, 5, "prefs set KEY int|float|string VALUE");
      if (a[3] == "int") Prefs::SetInt(a[2], Console::parseInt(a[4]));
      else if (a[3] == "float") Prefs::SetFloat(a[2], Console::parseFloat(a[4]));
      else if (a[3] == "string") Prefs::SetString(a[2], a[4]);
      else throw ConsoleError{"type must be int, float or string, got '" + a[3] + "'"};
    } else {
      throw ConsoleError{"unknown prefs command '" + sub + "'"};
    }
    // Reached only when the subcommand did not throw. Saving here means a change does not have to
    // wait for the save at the end of the next frame.
    Prefs::SaveIfChanged();
  });

  Console::AddCommand("scene", "scene | scene load NAME|INDEX", [](Console& c, const A& a) {
    if (a.size() == 1) {
      Scene s = SceneManager::GetActiveScene();
      c.out() << (s.valid() ? s.name : std::string("none")) << " " << s.buildIndex << "\n";
      return;
    }
    c.needArgs(a, 3, 3);
    if (a[1] != "load") throw ConsoleError{"unknown scene command '" + a[1] + "'"};
    // A word made of digits and minus signs is an index, anything else a name. That sends "-1" to
    // the range check below, which refuses it.
    bool isIndex = !a[2].empty() && a[2].find_first_not_of("0123456789-") == std::string::npos;
    int index = isIndex ? Console::parseInt(a[2]) : SceneManager::indexOf(a[2]);
    if (index < 0 || index >= SceneManager::sceneCount())
      throw ConsoleError{"no scene '" + a[2] + "' in the build order"};
    SceneManager::LoadScene(index);
    // The engine carries out a pending load at the end of a frame, so one frame is run to have the
    // new scene in place for the next line.
    c.runFrames(1, 1.0f / 60);
  });

  Console::AddCommand("frames", "frames N [DT]", [](Console& c, const A& a) {
    c.needArgs(a, 2, 3);
    int n = Console::parseInt(a[1]);
    float dt = a.size() > 2 ? Console::parseFloat(a[2]) : 1.0f / 60;
    if (n < 0 || dt < 0) throw ConsoleError{"frame count and length must not be negative"};
    // Both limits are needed: 10000 frames of 1 s pass the count but come to 10000 s, which is
    // over the 3600 s allowed.
    checkFrameCount(n);
    checkSpan(static_cast<double>(n) * dt);
    c.runFrames(n, dt);
  });

  Console::AddCommand("seconds", "seconds S [DT]", [](Console& c, const A& a) {
    c.needArgs(a, 2, 3);
    float s = Console::parseFloat(a[1]);
    float dt = a.size() > 2 ? Console::parseFloat(a[2]) : 1.0f / 60;
    // DT is a divisor here, so zero is refused, unlike in the frames command.
    if (s < 0 || dt <= 0) throw ConsoleError{"seconds must not be negative and DT must be positive"};
    double frames = std::ceil(static_cast<double>(s) / dt);
    checkSpan(s);
    checkFrameCount(frames);
    // Bounded by the frame count as well: a DT too small to move a large clock would never end.
    double end = Engine::get().clock.unscaledTime + s - 1e-9;
    for (double i = 0; i <= frames && Engine::get().clock.unscaledTime < end && !Engine::get().quitRequested(); ++i)
      Engine::get().frame(dt);
  });

  Console::AddCommand("time", "time", [](Console& c, const A& a) {
    c.needArgs(a, 1, 1);
    c.out() << "timeScale=" << fmtFloat(Time::timeScale()) << " time=" << fmtFloat(Time::time())
            << " unscaledTime=" << fmtFloat(Time::unscaledTime()) << " frame=" << Time::frameCount() << "\n";
  });

  Console::AddCommand("find", "find OBJ", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    // A missing object is an ordinary answer here; the commands that go through requireObject
    // treat it as an error.
    GameObject* g = c.findObject(a[1]);
    if (g)
      c.out() << "found " << g->transform().path() << " active=" << boolText(g->activeInHierarchy()) << "\n";
    else
      c.out() << "not found\n";
  });

  Console::AddCommand("active", "active OBJ", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    c.out() << boolText(c.requireObject(a[1]).activeInHierarchy()) << "\n";
  });

  Console::AddCommand("activate", "activate OBJ true|false", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    c.requireObject(a[1]).SetActive(Console::parseBool(a[2]));
  });

  Console::AddCommand("key", "key NAME", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    int code = Input::KeyCodeFromName(a[1]);
    if (code < 0) throw ConsoleError{"unknown key '" + a[1] + "'"};
    Input::PressKey(code);
  });

  // Makes the handler for both press and release. `held` is captured by value because the handlers
  // live on in the table after install() has returned.
  auto button = [](bool held) {
    return [held](Console& c, const A& a) {
      c.needArgs(a, 2, 2);
      bool known = false;
      for (const char* b : kPlayerButtons) known = known || a[1] == b;
      if (!known)
        throw ConsoleError{"unknown button '" + a[1] +
                           "' (fire aim use grenade jump sprint crouch prone lean-left lean-right toggle-camera pause switch-weapon reload)"};
      Input::SetButton(a[1], held);
    };
  };
  Console::AddCommand("press", "press BUTTON", button(true));
  Console::AddCommand("release", "release BUTTON", button(false));

  Console::AddCommand("axis", "axis NAME VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    Input::SetAxis(a[1], Console::parseFloat(a[2]));
  });

  Console::AddCommand("get", "get T.FIELD", [](Console& c, const A& a) {
    c.needArgs(a, 2, 2);
    // The member is split off first, so the part before the last dot may use any form
    // resolveComponent knows, such as OBJ:Class.
    auto [t, field] = splitMember(a[1]);
    Component& comp = c.resolveComponent(t);
    c.out() << formatValue(requireField(comp, field).get(comp)) << "\n";
  });

  Console::AddCommand("set", "set T.FIELD VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    auto [t, field] = splitMember(a[1]);
    Component& comp = c.resolveComponent(t);
    const FieldInfo& f = requireField(comp, field);
    f.set(comp, parseOrFail(f.type, a[2]));
  });

  Console::AddCommand("call", "call T.METHOD [ARG]", [](Console& c, const A& a) {
    c.needArgs(a, 2, 3);
    auto [t, method] = splitMember(a[1]);
    Component& comp = c.resolveComponent(t);
    const ClassInfo* info = comp.classInfo();
    const MethodInfo* m = nullptr;
    Value arg;
    if (a.size() == 2) {
      m = info->findMethod(method, ValueType::None);
    } else {
      // The types are tried from narrow to wide and the first that has such a method and can read
      // the text wins. With "5" an int version is preferred, and a float version is used if there
      // is no int one. String comes last, so it cannot take a number from the others.
      for (ValueType type : {ValueType::Int, ValueType::Float, ValueType::String}) {
        const MethodInfo* cand = info->findMethod(method, type);
        if (!cand) continue;
        auto v = parseValue(type, a[2]);
        if (v) {
          m = cand;
          arg = *v;
          break;
        }
      }
    }
    if (!m) throw ConsoleError{"no method '" + method + "' on " + info->name + (a.size() == 2 ? " taking no argument" : " taking that argument")};
    Value result = m->call(comp, arg);
    // A method without a result prints nothing, so a script's output has no empty line for it.
    if (m->result != ValueType::None) c.out() << formatValue(result) << "\n";
  });

  Console::AddCommand("static", "static CLASS.FIELD [VALUE]", [](Console& c, const A& a) {
    c.needArgs(a, 2, 3);
    const StaticFieldInfo& f = requireStatic(a[1]);
    if (a.size() == 3)
      f.set(parseOrFail(f.type, a[2]));
    else
      c.out() << formatValue(f.get()) << "\n";
  });

  Console::AddCommand("log", "log | log clear", [](Console& c, const A& a) {
    c.needArgs(a, 1, 2);
    if (a.size() == 2) {
      if (a[1] != "clear") throw ConsoleError{"unknown log command '" + a[1] + "'"};
      // Later expectations count from this point on. Lines not yet printed stay in the other list
      // and still come out with the next "log".
      c.sinceClear_.clear();
      return;
    }
    for (auto& l : c.unprinted_) c.out() << "| " << l << "\n";
    c.unprinted_.clear();
  });

  Console::AddCommand("help", "help [COMMAND]", [](Console& c, const A& a) {
    // Up to three words are allowed because expectations have two-word names, as in "help expect
    // log".
    c.needArgs(a, 1, 3);
    if (a.size() == 1) {
      c.out() << Console::HelpText();
      return;
    }
    std::string name = a.size() == 3 ? a[1] + " " + a[2] : a[1];
    std::string text = Console::HelpText(name);
    if (text.empty()) throw ConsoleError{"unknown command '" + name + "'"};
    c.out() << text;
  });

  Console::AddCommand("quit", "quit", [](Console& c, const A& a) {
    c.needArgs(a, 1, 1);
    // Ends only the reading of lines in run(). The game's own wish to quit is a separate flag in
    // the engine, which "expect quit" tests.
    c.quit_ = true;
  });

  // Expectations.
  Console::AddCommand("expect log", "expect log \"LINE\" [N]", [](Console& c, const A& a) {
    c.needArgs(a, 3, 4);
    int n = 0;
    // Whole lines are compared exactly, and each equal one adds 1. With N given the count must be
    // exactly N, so an N of 0 demands that the line is absent.
    for (auto& l : c.sinceClear_) n += l == a[2];
    if (a.size() == 4) {
      int want = Console::parseInt(a[3]);
      if (n != want) throw ExpectFailed{"log \"" + a[2] + "\" " + std::to_string(want) + " times", std::to_string(n)};
    } else if (n == 0) {
      throw ExpectFailed{"log \"" + a[2] + "\"", "no such line"};
    }
  });
  Console::AddCommand("expect nolog", "expect nolog \"LINE\"", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    int n = 0;
    for (auto& l : c.sinceClear_) n += l == a[2];
    if (n) throw ExpectFailed{"no log \"" + a[2] + "\"", std::to_string(n) + " times"};
  });
  Console::AddCommand("expect pref", "expect pref KEY VALUE|absent", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    const std::string& key = a[2];
    std::string got = Prefs::Describe(key);
    if (a[3] == "absent") {
      if (Prefs::HasKey(key)) throw ExpectFailed{"pref " + key + " absent", got};
      return;
    }
    if (!Prefs::HasKey(key)) throw ExpectFailed{"pref " + key + " = " + a[3], "absent"};
    std::string type = Prefs::TypeOf(key);
    // Read back by its stored type, so that sameValue compares numbers as numbers: "2.0" matches a
    // stored int 2. Any type other than int or float is read as a string.
    Value stored = type == "int"     ? Value(Prefs::GetInt(key))
                   : type == "float" ? Value(Prefs::GetFloat(key))
                                     : Value(Prefs::GetString(key));
    if (!Console::sameValue(a[3], stored))
      throw ExpectFailed{"pref " + key + " = " + a[3], got.substr(key.size() + 3)};
  });
  Console::AddCommand("expect active", "expect active OBJ true|false", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    bool want = Console::parseBool(a[3]);
    bool got = c.requireObject(a[2]).activeInHierarchy();
    if (want != got) throw ExpectFailed{"active " + a[2] + " " + a[3], boolText(got)};
  });
  Console::AddCommand("expect own", "expect own OBJ true|false", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    bool want = Console::parseBool(a[3]);
    // Tests the object's own switch, where "expect active" also takes those above it into account.
    // An object that is on below one that is off has own true and active false.
    bool got = c.requireObject(a[2]).activeSelf();
    if (want != got) throw ExpectFailed{"own " + a[2] + " " + a[3], boolText(got)};
  });
  Console::AddCommand("expect get", "expect get T.FIELD VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    auto [t, field] = splitMember(a[2]);
    Component& comp = c.resolveComponent(t);
    Value got = requireField(comp, field).get(comp);
    if (!Console::sameValue(a[3], got)) throw ExpectFailed{a[2] + " = " + a[3], formatValue(got)};
  });
  Console::AddCommand("expect static", "expect static CLASS.FIELD VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    Value got = requireStatic(a[2]).get();
    if (!Console::sameValue(a[3], got)) throw ExpectFailed{a[2] + " = " + a[3], formatValue(got)};
  });
  Console::AddCommand("expect timescale", "expect timescale VALUE", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    // The result is dropped on purpose: the call makes a malformed number an error with status 2
    // instead of a failed expectation with status 1.
    Console::parseFloat(a[2]);
    if (!Console::sameValue(a[2], Value(Time::timeScale())))
      throw ExpectFailed{"timescale " + a[2], fmtFloat(Time::timeScale())};
  });
  Console::AddCommand("expect scene", "expect scene NAME", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    Scene s = SceneManager::GetActiveScene();
    std::string got = s.valid() ? s.name : "none";
    if (got != a[2]) throw ExpectFailed{"scene " + a[2], got};
  });
  Console::AddCommand("expect count", "expect count CLASS N", [](Console& c, const A& a) {
    c.needArgs(a, 4, 4);
    const ClassInfo* info = Reflection::find(a[2]);
    if (!info) throw ConsoleError{"unknown class '" + a[2] + "'"};
    int want = Console::parseInt(a[3]);
    int n = 0;
    // Components on switched-off objects count too; those marked for destruction do not.
    for (Component* comp : Engine::get().allComponents(true)) n += info->isInstance(*comp) && !comp->destroyRequested();
    if (n != want) throw ExpectFailed{"count " + a[2] + " " + a[3], std::to_string(n)};
  });
  Console::AddCommand("expect quit", "expect quit true|false", [](Console& c, const A& a) {
    c.needArgs(a, 3, 3);
    bool want = Console::parseBool(a[2]);
    bool got = Engine::get().quitRequested();
    if (want != got) throw ExpectFailed{"quit " + a[2], boolText(got)};
  });
}

}  // namespace sh
