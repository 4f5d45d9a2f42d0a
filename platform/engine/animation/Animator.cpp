/*
 * Keeps typed parameters in a map, with a separate list for their declaration order. Getters and
 * setters go through find(), which checks name and kind together, so the std::get calls after it
 * can rely on the type held. Parameters must therefore be declared before use. Changes made
 * through set() call the handlers; ConsumeTrigger clears its value without them.
 */
#include "platform/engine/animation/Animator.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace sh {

namespace {
const char* kindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

void Animator::AddParameter(const std::string& name, AnimatorParameterType type) {
  auto it = params_.find(name);
  if (it != params_.end() && it->second.type == type) return;
  // The variant starts as a bool, which also serves triggers; Int and Float must switch it to
  // their own type or std::get would throw. Redeclaring a name with another kind resets its value
  // but keeps its place in the order.
  Parameter p{type, false};
  if (type == AnimatorParameterType::Int) p.value = 0;
  if (type == AnimatorParameterType::Float) p.value = 0.0f;
  if (it == params_.end()) order_.push_back(name);
  params_[name] = p;
}

bool Animator::HasParameter(const std::string& name) const { return params_.count(name) != 0; }

const Animator::Parameter* Animator::find(const std::string& name, AnimatorParameterType type) const {
  auto it = params_.find(name);
  if (it != params_.end() && it->second.type == type) return &it->second;
  // insert() reports true only the first time, so a name is logged once whatever kind was asked
  // for: "Run" asked for as int and then as float gives one line. A name looked up before its
  // declaration has used up its line.
  if (reported_.insert(name).second)
    Log::Write("animator on " + gameObject().name() + " has no " + kindName(type) + " parameter '" + name + "'");
  return nullptr;
}

Animator::Parameter* Animator::find(const std::string& name, AnimatorParameterType type) {
  // Casting const away is allowed here because this overload runs on a non-const object.
  return const_cast<Parameter*>(static_cast<const Animator*>(this)->find(name, type));
}

template <class V>
void Animator::set(const std::string& name, AnimatorParameterType type, V value) {
  Parameter* p = find(name, type);
  // An equal value ends here, so setting a trigger that is already set does not call the handlers
  // again.
  if (!p || std::get<V>(p->value) == value) return;
  // Stored before the handlers run, so they read the new value. A handler that sets parameters
  // starts a nested round, which ends once values stop changing.
  p->value = value;
  auto handlers = onParameterChanged;  // a handler may add handlers
  for (auto& h : handlers) h(name);
}

void Animator::SetBool(const std::string& name, bool value) { set(name, AnimatorParameterType::Bool, value); }
void Animator::SetInteger(const std::string& name, int value) { set(name, AnimatorParameterType::Int, value); }
void Animator::SetFloat(const std::string& name, float value) { set(name, AnimatorParameterType::Float, value); }
void Animator::SetTrigger(const std::string& name) { set(name, AnimatorParameterType::Trigger, true); }
void Animator::ResetTrigger(const std::string& name) { set(name, AnimatorParameterType::Trigger, false); }

bool Animator::GetBool(const std::string& name) const {
  const Parameter* p = find(name, AnimatorParameterType::Bool);
  return p && std::get<bool>(p->value);
}
int Animator::GetInteger(const std::string& name) const {
  const Parameter* p = find(name, AnimatorParameterType::Int);
  // A missing parameter and one holding 0 look the same to the caller; HasParameter tells whether
  // the name is declared.
  return p ? std::get<int>(p->value) : 0;
}
float Animator::GetFloat(const std::string& name) const {
  const Parameter* p = find(name, AnimatorParameterType::Float);
  return p ? std::get<float>(p->value) : 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
  const Parameter* p = find(name, AnimatorParameterType::Trigger);
  return p && std::get<bool>(p->value);
}
// Writes the value directly instead of through set(), so onParameterChanged stays silent. After
// one SetTrigger, the first call returns true and the next false.
bool Animator::ConsumeTrigger(const std::string& name) {
  Parameter* p = find(name, AnimatorParameterType::Trigger);
  if (!p || !std::get<bool>(p->value)) return false;
  p->value = false;
  return true;
}

// Hands out a copy, so the caller's list stays the same when parameters are added later.
std::vector<std::string> Animator::parameterNames() const { return order_; }

SH_REFLECT(Animator) {
  cls.field("controller", &Animator::controller);
  cls.field("speed", &Animator::speed);
  cls.method("SetTrigger", &Animator::SetTrigger);
  cls.method("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace sh
