#pragma once
// The console: a line language that drives the game without a window (load scenes, step frames,
// press keys and buttons, read and write fields and settings, check expectations). Scripts in
// tests/scenarios depend on it; the commands are a contract.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Reflection.h"

namespace sh {

class GameObject;
class Component;

// Thrown by command handlers: an error ends the run with status 2, a failed expectation with 1.
struct ConsoleError {
  std::string message;
};
struct ExpectFailed {
  std::string what;
  std::string got;
};

class Console {
 public:
  using Args = std::vector<std::string>;
  using Handler = std::function<void(Console&, const Args&)>;

  // Adds a command (the first word of a line). Modules register theirs from static initialisers;
  // for "expect WORD" register "expect WORD". The usage is the whole line as `help` shows it
  // ("frames N [DT]"); needArgs reports it.
  static void AddCommand(const std::string& name, const std::string& usage, Handler handler);
  static void AddCommand(const std::string& name, Handler handler);
  // Every command's usage, one a line in name order; with a name, that command's (or "").
  static std::string HelpText(const std::string& name = "");

  // The longest a single frames or seconds line may run: longer is surely a mistake, and would
  // keep the game busy for ever.
  static constexpr int kMaxFrames = 10000000;
  static constexpr double kMaxSpanSeconds = 3600.0;

  explicit Console(std::ostream& out);
  ~Console();
  // Runs every line; returns the exit status (0 fine, 1 failed expectation, 2 error). A script
  // stops at its first failure; an interactive session (a person at a terminal) shows a prompt,
  // reports each failure and goes on, and ends with 0.
  int run(std::istream& in, bool interactive = false);
  // Runs one line (for tests); throws ConsoleError / ExpectFailed.
  void execute(const std::string& line);

  std::ostream& out() { return out_; }
  bool finished() const { return quit_; }

  // Helpers for command handlers.
  // Throws the running command's usage unless the line has min to max words (the name included).
  void needArgs(const Args& a, size_t min, size_t max) const;
  GameObject* findObject(const std::string& nameOrPath) const;  // active or not
  GameObject& requireObject(const std::string& nameOrPath) const;
  // "Class", "Class#N" or "OBJ:Class"; throws ConsoleError when not found.
  Component& resolveComponent(const std::string& target) const;
  static bool parseBool(const std::string& s);
  static int parseInt(const std::string& s);
  static float parseFloat(const std::string& s);
  void runFrames(int count, float dt);
  // Compares by the actual value's type: numbers as numbers (floats within 1e-4), texts exactly.
  static bool sameValue(const std::string& expected, const Value& actual);
  static std::vector<std::string> tokenize(const std::string& line);

 private:
  std::ostream& out_;
  std::vector<std::string> sinceClear_;
  std::vector<std::string> unprinted_;
  int sink_;
  bool quit_ = false;
  std::string running_;  // the command being executed, for its usage
  friend struct ConsoleBuiltins;
};

}  // namespace sh
