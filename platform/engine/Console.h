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
  // for "expect WORD" register "expect WORD".
  static void AddCommand(const std::string& name, Handler handler);

  explicit Console(std::ostream& out);
  ~Console();
  // Runs every line; returns the exit status (0 fine, 1 failed expectation, 2 error).
  int run(std::istream& in);
  // Runs one line (for tests); throws ConsoleError / ExpectFailed.
  void execute(const std::string& line);

  std::ostream& out() { return out_; }
  bool finished() const { return quit_; }

  // Helpers for command handlers.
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
  friend struct ConsoleBuiltins;
};

}  // namespace sh
