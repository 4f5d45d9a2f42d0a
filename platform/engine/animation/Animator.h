#pragma once
// Animator: named bool, int, float and trigger parameters that a model's animations react to.
// Scene builders declare the parameters; setting one that was not declared, or with the wrong
// kind, is ignored (with one log line per name, so a miswired model is easy to find).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Component.h"

namespace sh {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

class Animator : public Component {
 public:
  // Name of the controller asset the front end plays (scene content).
  std::string controller;
  // Playback rate of the controller's states.
  float speed = 1.0f;
  // Called after a parameter changed its value (name of the parameter); scene builders use it to
  // bind what the animations do.
  std::vector<std::function<void(const std::string&)>> onParameterChanged;

  // Declares a parameter with its starting value (0/false); declaring it again keeps its value.
  void AddParameter(const std::string& name, AnimatorParameterType type);
  bool HasParameter(const std::string& name) const;
  // Sets a declared parameter; undeclared names and kinds that do not match are ignored.
  void SetBool(const std::string& name, bool value);
  void SetInteger(const std::string& name, int value);
  void SetFloat(const std::string& name, float value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Reads a declared parameter; anything else reads as false / 0.
  bool GetBool(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  float GetFloat(const std::string& name) const;
  // A set trigger reads true until it is reset or consumed.
  bool IsTriggerSet(const std::string& name) const;
  // Returns whether the trigger was set and clears it (for whatever plays the transition).
  bool ConsumeTrigger(const std::string& name);
  // Every declared parameter's name, in declaration order.
  std::vector<std::string> parameterNames() const;

 private:
  struct Parameter {
    AnimatorParameterType type;
    std::variant<bool, int, float> value;
  };
  Parameter* find(const std::string& name, AnimatorParameterType type);
  const Parameter* find(const std::string& name, AnimatorParameterType type) const;
  template <class V>
  void set(const std::string& name, AnimatorParameterType type, V value);
  std::map<std::string, Parameter> params_;
  std::vector<std::string> order_;
  mutable std::set<std::string> reported_;
};

}  // namespace sh
