#pragma once
// Placement of a scene object: local position, rotation and scale under an optional parent.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

enum class Space { Self, World };

class Transform;

// Hears of changes to watched transforms: their placement or an ancestor's (position, rotation,
// scale, parent), their object's layer, and destruction asked for them or an ancestor. A service
// that keeps copies of objects' state (the collision world) registers one, so that it refreshes
// only what changed.
class TransformWatcher {
 public:
  virtual ~TransformWatcher() = default;
  virtual void changed(Transform& transform) = 0;
};

class Transform : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return sh::eulerAngles(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(euler(deg)); }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return sh::eulerAngles(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(euler(deg)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * vec::forward; }
  Vec3 right() const { return rotation() * vec::right; }
  Vec3 up() const { return rotation() * vec::up; }

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view nameOrPath) const;
  bool IsChildOf(const Transform& other) const;
  int siblingIndex() const;
  std::string path() const;  // "Root/Child/Leaf"

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vec3& axis, float angleDeg, Space space = Space::Self);
  void RotateAround(const Vec3& point, const Vec3& axis, float angleDeg);
  void LookAt(const Vec3& target, const Vec3& worldUp = vec::up);
  void LookAt(const Transform& target, const Vec3& worldUp = vec::up) { LookAt(target.position(), worldUp); }

  // Grows whenever this placement or an ancestor's changes; services use it to skip unchanged work.
  unsigned long worldStamp() const;

  // The one watcher of the running world (null for none), and watch requests on this transform:
  // while it has any, the watcher is told of its changes. Requests are counted.
  static void setWatcher(TransformWatcher* watcher);
  static TransformWatcher* watcher();
  void watch();
  void unwatch();
  // Tells the watcher of this transform (and, with subtree, of every watched one below it).
  void notifyWatcher(bool subtree);

 private:
  friend class GameObject;
  friend class Engine;
  void touch();
  void addWatchedBelow(int delta);
  static constexpr unsigned long kNotKept = ~0ul;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  unsigned long stamp_ = 0;
  int watches_ = 0;       // watch requests on this transform
  int watchedBelow_ = 0;  // watch requests on this transform and its descendants
  // The world matrix and rotation as last worked out, and the world stamp they were worked out
  // at: read again while no placement up the chain has changed since.
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable unsigned long worldAt_ = kNotKept;
  mutable unsigned long rotationAt_ = kNotKept;
};

}  // namespace sh
