#pragma once
// Dense ids for the classes of components, and for each class the game asks about (T in
// GetComponent<T> or FindObjectsOfType<T>) which of those ids convert to it. A class's answer is
// learnt once, from one of its components, so lookups cost a table read instead of a
// dynamic_cast (with its type-name compares) per component looked at.
#include <typeinfo>
#include <vector>

namespace sh {

class Component;

namespace detail {

// The id of a component's own class, handed out the first time a component of it is attached.
int componentClassId(const std::type_info& type);
int componentClassCount();

// The per-frame hooks (FixedUpdate, Update, LateUpdate), as bits.
enum FrameHook : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
// Learnt from the base class's empty hooks when they run: the frame hooks a class leaves empty,
// so that the per-frame passes skip its components. The version counts what was learnt.
void noteEmptyHook(int classId, FrameHook hook);
bool hookIsEmpty(int classId, FrameHook hook);
unsigned emptyHooksVersion();

// Whether a class has contact hooks of its own (OnCollisionEnter/Exit, OnTriggerEnter/Exit),
// noted when a component of it is first added; a class never noted counts as having them.
void noteContactHooks(const std::type_info& type, bool has);
bool hasContactHooks(int classId);

struct ClassFilter {
  bool (*converts)(const Component&);
  std::vector<signed char> known;  // by class id: -1 not learnt yet, 0 no, 1 yes
  std::vector<int> matching;       // the class ids learnt to convert
  int scanned = 0;                 // ids below this are learnt or waiting in `pending`
  std::vector<int> pending;        // ids with no component to learn from yet
  // The last full answers (without and with inactive objects), kept while the engine's
  // structure version is the one they were found at.
  struct Answer {
    unsigned long version = 0;
    bool valid = false;
    std::vector<Component*> found;
  };
  Answer answers[2];

  // Whether c, whose class id is `id`, converts to the filter's class.
  bool matches(const Component& c, int id) {
    if (id >= 0 && static_cast<size_t>(id) < known.size() && known[static_cast<size_t>(id)] >= 0)
      return known[static_cast<size_t>(id)] != 0;
    return learn(c, id);
  }
  bool learn(const Component& c, int id);
};

template <class T>
ClassFilter& classFilter() {
  static ClassFilter filter{[](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}, {}, 0, {}, {}};
  return filter;
}

// T* from a component known to convert: a static cast where T is a plain subclass.
template <class T>
T* convertedTo(Component* c) {
  if constexpr (requires { static_cast<T*>(c); })
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}

}  // namespace detail
}  // namespace sh
