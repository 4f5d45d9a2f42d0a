/*
 * Turns member pointers into type-erased functions over Component and Value, so that callers can
 * read, write and call members knowing just their names. SH_REFLECT defines a static whose
 * initialiser calls reflectClass, which adds a ClassInfo to the registry and hands a ClassBuilder
 * for it to the block after the macro. The builder appends to that record, and later lookups by
 * name or type return it. The accessors cast the component to the registered class without
 * checking, so a caller must first know that the object is of that class.
 */
#pragma once
// The one registry of each component class's public fields, static fields and by-name methods,
// used by delayed calls, the console and the desktop inspector. Register a class once:
//
//   SH_REFLECT(GameManager) {
//     cls.order(-100);                                  // execution order (default 0)
//     cls.field("timervalue", &GameManager::timervalue);
//     cls.method("ClickEvents", &GameManager::ClickEvents);
//     cls.staticField("plyr_count", &GameManager::count);
//   }
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"

namespace sh {

class Component;

// The kinds follow the order of the alternatives in Value. A new kind also needs a case in typeOf,
// typeName, formatValue, parseValue and valueTypeOf.
enum class ValueType { None, Int, Float, Bool, String, Vec3 };
using Value = std::variant<std::monostate, int, float, bool, std::string, Vec3>;

ValueType typeOf(const Value& v);
const char* typeName(ValueType t);
// "true"/"false", an integer, a float ("%g"), the text, or "X Y Z".
std::string formatValue(const Value& v);
// Parses text as the given type; nullopt when it does not fit.
std::optional<Value> parseValue(ValueType t, const std::string& text);

// Matches exact types at compile time, so a double or a const int does not compile. The size test
// depends on F, which keeps the assertion from firing unless that last branch is the one chosen.
template <class F>
constexpr ValueType valueTypeOf() {
  if constexpr (std::is_same_v<F, int>) return ValueType::Int;
  else if constexpr (std::is_same_v<F, float>) return ValueType::Float;
  else if constexpr (std::is_same_v<F, bool>) return ValueType::Bool;
  else if constexpr (std::is_same_v<F, std::string>) return ValueType::String;
  else if constexpr (std::is_same_v<F, Vec3>) return ValueType::Vec3;
  else if constexpr (std::is_void_v<F>) return ValueType::None;
  else static_assert(sizeof(F) == 0, "reflected values are int, float, bool, string or Vec3");
}

// Accessors for one instance field. The Value given to set must hold exactly the kind in type:
// std::get does not convert, so an int given to a float field throws std::bad_variant_access.
struct FieldInfo {
  std::string name;
  ValueType type;
  std::function<Value(Component&)> get;
  std::function<void(Component&, const Value&)> set;
};

struct StaticFieldInfo {
  std::string name;
  ValueType type;
  std::function<Value()> get;
  std::function<void(const Value&)> set;
};

// A method with arg None ignores the Value passed to it, and one with result None returns an empty
// Value. Otherwise the argument must hold exactly the kind in arg.
struct MethodInfo {
  std::string name;
  ValueType arg = ValueType::None;
  ValueType result = ValueType::None;
  std::function<Value(Component&, const Value&)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type{typeid(void)};
  int order = 0;
  // Resolved on lookup: static registration order across files is unspecified.
  std::optional<std::type_index> baseType;
  // Null both when no base was declared and when the declared base has not been registered.
  const ClassInfo* base() const;
  std::vector<FieldInfo> fields;
  std::vector<StaticFieldInfo> statics;
  std::vector<MethodInfo> methods;
  // True for classes derived from this one as well, since it is a dynamic_cast; it tells whether
  // the unchecked accessors may be used on a component.
  std::function<bool(const Component&)> isInstance;

  // Lookups search this class, then its registered base classes.
  const FieldInfo* findField(const std::string& n) const;
  const StaticFieldInfo* findStatic(const std::string& n) const;
  // With arg None, any registered overload; otherwise the one taking that argument type.
  const MethodInfo* findMethod(const std::string& n) const;
  const MethodInfo* findMethod(const std::string& n, ValueType arg) const;
};

class Reflection {
 public:
  // The returned reference stays valid while other classes are added, because the records live in
  // a std::map.
  static ClassInfo& add(const std::string& name, std::type_index type);
  static const ClassInfo* find(const std::string& name);
  static const ClassInfo* find(std::type_index type);
  static const std::map<std::string, ClassInfo>& all();
};

template <class F>
struct FieldValue {
  using type = F;
};
// Chosen when F has a reflected_as member type: a wrapper that names int there is registered as
// Int, while a plain int uses the general template above.
template <class F>
  requires requires { typename F::reflected_as; }
struct FieldValue<F> {
  using type = typename F::reflected_as;
};

// Fills one registry record in place through a reference, and returns itself so that calls can be
// chained. Names are not checked for duplicates; a lookup by name alone returns the first one
// added.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  ClassBuilder& order(int o) {
    info_.order = o;
    return *this;
  }

  template <class Base>
  ClassBuilder& base() {
    info_.baseType = std::type_index(typeid(Base));
    return *this;
  }

  // A field of one of the value types, or of a wrapper that reads and writes as one (it names
  // the type as `reflected_as`).
  template <class F>
  ClassBuilder& field(const std::string& name, F T::*member) {
    using V = typename FieldValue<F>::type;
    // Reading converts the member to V and writing assigns a V to it, so a wrapper must support
    // both. With a plain field V is the field's own type.
    info_.fields.push_back(
        {name, valueTypeOf<V>(),
         [member](Component& c) { return Value(static_cast<V>(static_cast<T&>(c).*member)); },
         [member](Component& c, const Value& v) { static_cast<T&>(c).*member = std::get<V>(v); }});
    return *this;
  }

  template <class F>
  ClassBuilder& staticField(const std::string& name, F* variable) {
    // The address is kept for as long as the record is, so the variable must have static lifetime.
    info_.statics.push_back({name, valueTypeOf<F>(), [variable] { return Value(*variable); },
                             [variable](const Value& v) { *variable = std::get<F>(v); }});
    return *this;
  }

  // A field read and written through accessors, so that the setter's rules (ranges, handlers) hold.
  template <class G, class S>
  ClassBuilder& property(const std::string& name, G (T::*getter)() const, void (T::*setter)(S)) {
    using F = std::remove_cvref_t<G>;
    // References and const are stripped before comparing, so a getter returning std::string pairs
    // with a setter taking const std::string&.
    static_assert(std::is_same_v<F, std::remove_cvref_t<S>>, "getter and setter disagree on the type");
    info_.fields.push_back({name, valueTypeOf<F>(), [getter](Component& c) { return Value(F((static_cast<T&>(c).*getter)())); },
                            [setter](Component& c, const Value& v) { (static_cast<T&>(c).*setter)(std::get<F>(v)); }});
    return *this;
  }

  template <class G, class S>
  ClassBuilder& staticProperty(const std::string& name, G (*getter)(), void (*setter)(S)) {
    using F = std::remove_cvref_t<G>;
    static_assert(std::is_same_v<F, std::remove_cvref_t<S>>, "getter and setter disagree on the type");
    info_.statics.push_back({name, valueTypeOf<F>(), [getter] { return Value(F(getter())); },
                             [setter](const Value& v) { setter(std::get<F>(v)); }});
    return *this;
  }

  template <class R>
  ClassBuilder& method(const std::string& name, R (T::*fn)()) {
    info_.methods.push_back({name, ValueType::None, valueTypeOf<R>(), [fn](Component& c, const Value&) {
                               return invoke<R>([&] { return (static_cast<T&>(c).*fn)(); });
                             }});
    return *this;
  }

  // A pointer to a const method is a different type from a pointer to a non-const one, so it needs
  // its own overload.
  template <class R>
  ClassBuilder& method(const std::string& name, R (T::*fn)() const) {
    info_.methods.push_back({name, ValueType::None, valueTypeOf<R>(), [fn](Component& c, const Value&) {
                               return invoke<R>([&] { return (static_cast<T&>(c).*fn)(); });
                             }});
    return *this;
  }

  // A parameter of const std::string& is registered as String. The argument is read from a const
  // Value, so a method taking a non-const reference does not compile.
  template <class R, class A>
  ClassBuilder& method(const std::string& name, R (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.methods.push_back({name, valueTypeOf<Arg>(), valueTypeOf<R>(), [fn](Component& c, const Value& v) {
                               return invoke<R>([&] { return (static_cast<T&>(c).*fn)(std::get<Arg>(v)); });
                             }});
    return *this;
  }

 private:
  // A void result cannot be put into a Value, so that case runs the call and returns an empty one,
  // giving all methods the same signature.
  template <class R, class Fn>
  static Value invoke(Fn&& f) {
    if constexpr (std::is_void_v<R>) {
      f();
      return Value{};
    } else {
      return Value(f());
    }
  }
  ClassInfo& info_;
};

// The result is always true; it exists so that the call can initialise a static variable and thus
// run before it is asked for. The record is in the registry before describe runs, which then adds
// the members to it.
template <class T>
bool reflectClass(const std::string& name, void (*describe)(ClassBuilder<T>&)) {
  ClassInfo& info = Reflection::add(name, std::type_index(typeid(T)));
  info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  ClassBuilder<T> builder(info);
  describe(builder);
  return true;
}

}  // namespace sh

// T is both turned into the registered name and pasted into identifiers, so it must be a plain
// name without a namespace prefix. The describing function is declared first because the
// initialiser takes its address, and the braces written after the macro become its body.
#define SH_REFLECT(T)                                                                     \
  static void sh_describe_##T(::sh::ClassBuilder<T>& cls);                                \
  [[maybe_unused]] static const bool sh_reflected_##T = ::sh::reflectClass<T>(#T, &sh_describe_##T); \
  static void sh_describe_##T([[maybe_unused]] ::sh::ClassBuilder<T>& cls)
