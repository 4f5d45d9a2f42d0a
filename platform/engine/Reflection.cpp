/*
 * Converts typed values to and from text, and keeps the class records in two maps: the one by name
 * owns them, the one by type points into it. Member lookups scan a class's own list, then recurse
 * into its base, which is fetched from the registry at that moment. A member of a derived class
 * therefore hides one of the same name in its base.
 */
#include "platform/engine/Reflection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sh {

// The case numbers are positions in the Value variant, so a change to the order of its
// alternatives must be made here too. Position 0, the empty value, falls to None.
ValueType typeOf(const Value& v) {
  switch (v.index()) {
    case 1: return ValueType::Int;
    case 2: return ValueType::Float;
    case 3: return ValueType::Bool;
    case 4: return ValueType::String;
    case 5: return ValueType::Vec3;
    default: return ValueType::None;
  }
}

const char* typeName(ValueType t) {
  switch (t) {
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::Bool: return "bool";
    case ValueType::String: return "string";
    case ValueType::Vec3: return "vector";
    case ValueType::None: break;
  }
  return "none";
}

std::string formatValue(const Value& v) {
  switch (typeOf(v)) {
    case ValueType::Int: return std::to_string(std::get<int>(v));
    case ValueType::Float: return formatNumber(std::get<float>(v));
    case ValueType::Bool: return std::get<bool>(v) ? "true" : "false";
    case ValueType::String: return std::get<std::string>(v);
    case ValueType::Vec3: return toString(std::get<Vec3>(v));
    case ValueType::None: break;
  }
  return "";
}

// Only finite numbers: a NaN or an infinity in a field is never what a script or inspector meant.
static bool parseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // strtof stops at the first character it cannot use, so "1.5x" leaves end on the x and is
  // refused. A number too large for a float comes back as infinity and fails the last test.
  return end && *end == '\0' && std::isfinite(out);
}

std::optional<Value> parseValue(ValueType t, const std::string& text) {
  switch (t) {
    case ValueType::Int: {
      if (text.empty()) return std::nullopt;
      char* end = nullptr;
      long v = std::strtol(text.c_str(), &end, 10);
      // The whole text must be used up, so "12a" is refused, and a long outside the range of int
      // is refused here before the cast could narrow it.
      if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
      return Value(static_cast<int>(v));
    }
    case ValueType::Float: {
      float f;
      if (!parseFloat(text, f)) return std::nullopt;
      return Value(f);
    }
    case ValueType::Bool:
      if (text == "true" || text == "1") return Value(true);
      if (text == "false" || text == "0") return Value(false);
      return std::nullopt;
    case ValueType::String: return Value(text);
    case ValueType::Vec3: {
      std::istringstream in(text);
      std::string a, b, c, extra;
      Vec3 v;
      // Exactly three words are needed: "1 2" fails the first test, and "1 2 3 4" fails because a
      // fourth word could be read.
      if (!(in >> a >> b >> c) || (in >> extra)) return std::nullopt;
      if (!parseFloat(a, v.x) || !parseFloat(b, v.y) || !parseFloat(c, v.z)) return std::nullopt;
      return Value(v);
    }
    case ValueType::None: break;
  }
  return std::nullopt;
}

const ClassInfo* ClassInfo::base() const { return baseType ? Reflection::find(*baseType) : nullptr; }

const FieldInfo* ClassInfo::findField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return base() ? base()->findField(n) : nullptr;
}

const StaticFieldInfo* ClassInfo::findStatic(const std::string& n) const {
  for (auto& f : statics)
    if (f.name == n) return &f;
  return base() ? base()->findStatic(n) : nullptr;
}

const MethodInfo* ClassInfo::findMethod(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return base() ? base()->findMethod(n) : nullptr;
}

// Overloads are told apart by argument type, and a base is searched when this class has the name
// but not with that type.
const MethodInfo* ClassInfo::findMethod(const std::string& n, ValueType arg) const {
  for (auto& m : methods)
    if (m.name == n && m.arg == arg) return &m;
  return base() ? base()->findMethod(n, arg) : nullptr;
}

namespace {
// Built on first call, so a registration that runs during static initialisation of another file
// finds the map ready.
std::map<std::string, ClassInfo>& byName() {
  static std::map<std::string, ClassInfo> m;
  return m;
}
// Pointers to map elements stay valid as more classes are inserted, so these can refer to the
// records held by name.
std::map<std::type_index, ClassInfo*>& byType() {
  static std::map<std::type_index, ClassInfo*> m;
  return m;
}
}  // namespace

// A name already present gives back its existing record, with the fields and methods it has
// gathered so far.
ClassInfo& Reflection::add(const std::string& name, std::type_index type) {
  ClassInfo& info = byName()[name];
  info.name = name;
  info.type = type;
  byType()[type] = &info;
  return info;
}

const ClassInfo* Reflection::find(const std::string& name) {
  auto it = byName().find(name);
  return it == byName().end() ? nullptr : &it->second;
}

const ClassInfo* Reflection::find(std::type_index type) {
  auto it = byType().find(type);
  return it == byType().end() ? nullptr : it->second;
}

const std::map<std::string, ClassInfo>& Reflection::all() { return byName(); }

}  // namespace sh
