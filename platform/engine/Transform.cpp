/*
 * Keeps a tree of placements in which local values are stored and world values are derived through
 * the parents. Changes end in touch(), which stamps the transform from one global counter;
 * worldStamp() takes the highest stamp up the chain, and the kept matrix and rotation hold while
 * it stays the same. touch() also tells the watcher, using counts of watch requests to skip
 * branches without any. Code that writes the local fields directly must call touch() afterwards,
 * or the kept values and the watcher fall behind.
 */
#include "platform/engine/Transform.h"

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sh {
namespace {
// Shared by all transforms, so a new stamp is higher than any given before, wherever in the tree
// those were given.
unsigned long nextStamp = 1;
TransformWatcher* theWatcher = nullptr;
}

void Transform::touch() {
  stamp_ = nextStamp++;
  if (watchedBelow_ > 0) notifyWatcher(true);
}

void Transform::setWatcher(TransformWatcher* watcher) { theWatcher = watcher; }
TransformWatcher* Transform::watcher() { return theWatcher; }

void Transform::watch() {
  ++watches_;
  addWatchedBelow(1);
}

void Transform::unwatch() {
  // An unmatched unwatch is ignored, which keeps the counts up the chain from going negative.
  if (watches_ == 0) return;
  --watches_;
  addWatchedBelow(-1);
}

// Adds to this transform and every ancestor, so that notifyWatcher can tell at each node whether
// to go down.
void Transform::addWatchedBelow(int delta) {
  for (Transform* t = this; t; t = t->parent_) t->watchedBelow_ += delta;
}

void Transform::notifyWatcher(bool subtree) {
  if (!theWatcher) return;
  if (watches_ > 0) theWatcher->changed(*this);
  if (!subtree) return;
  // Walks the live child lists, so changed() must not add, remove or reparent children of the
  // transforms being walked.
  for (Transform* child : children_)
    if (child->watchedBelow_ > 0) child->notifyWatcher(true);
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

// Scale applies first, then rotation, then translation. With no parent or rotation, position
// (1,0,0) and scale 2, the point (3,0,0) maps to (7,0,0). The result is kept under the world
// stamp, so repeated reads cost only the walk up the chain.
Mat4 Transform::localToWorldMatrix() const {
  unsigned long now = worldStamp();
  if (worldAt_ == now) return world_;
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldAt_ = now;
  return world_;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void Transform::setPosition(const Vec3& p) {
  // Goes through the inverse of the parent's matrix, so the parent chain needs a nonzero scale on
  // every axis.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  touch();
}
// Multiplies rotations up the chain instead of taking them from the matrix, where scale is mixed
// in. It has its own stamp because it may be read when the matrix is not.
Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  unsigned long now = worldStamp();
  if (rotationAt_ != now) {
    worldRotation_ = parent_->rotation() * localRotation_;
    rotationAt_ = now;
  }
  return worldRotation_;
}
void Transform::setRotation(const Quat& q) {
  // World is parent times local, so local is the parent's inverse times the wanted rotation.
  // Normalizing stops rounding errors from building up.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();  // one change to tell of, not two
}
// Multiplies axis by axis and ignores rotation: parent (2,1,1) over local (3,1,1) gives (6,1,1).
// Under a rotated child of an unevenly scaled parent this is an approximation.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
// A w of 0 drops the translation; rotation and scale still apply.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
  // World values must be read before the links change, since they are worked out through the old
  // parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Transform* old = parent_;
  // The whole subtree's watch requests move with it: the old ancestors lose this count and the new
  // ones gain it.
  int watched = watchedBelow_;
  if (old) {
    auto& ch = old->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    old->addWatchedBelow(-watched);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    newParent->addWatchedBelow(watched);
  }
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1);
    // Divides the new parent's scale out: world 6 under parent 2 gives local 3. An axis where the
    // parent's scale is 0 takes the world value undivided.
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  // Needed in both cases: the scale was written directly, and without worldPositionStays nothing
  // has been stamped since the parent changed.
  touch();
  Engine::get().reparented(gameObject(), old);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

// Goes down one name at a time, so "A/B" looks for A among the children and then B among A's. The
// first match in child order wins, and objects already asked to be destroyed are passed over. An
// empty path gives nullptr.
Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* cur = this;
  // The names between the slashes, one by one (a slash at the very end ends the path).
  std::string_view rest = nameOrPath;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (!c->gameObject().destroyRequested() && c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& ch = parent_->children_;
  return static_cast<int>(std::find(ch.begin(), ch.end(), this) - ch.begin());
}

std::string Transform::path() const {
  return parent_ ? parent_->path() + "/" + gameObject().name() : gameObject().name();
}

void Transform::Translate(const Vec3& d, Space space) {
  // Self turns the offset by the world rotation but does not scale it, so the distance is in world
  // units.
  setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::Rotate(const Vec3& eulerDeg, Space space) {
  Quat q = euler(eulerDeg);
  // Multiplying on the right turns about the object's own axes; on the left, about the world's.
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float angleDeg, Space space) {
  Quat q = angleAxis(angleDeg, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

// Turns the offset from the point, then the object by the same amount. Around the origin, (1,0,0)
// turned 180 degrees about (0,1,0) lands at (-1,0,0).
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float angleDeg) {
  Quat q = angleAxis(angleDeg, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // A target at the same place gives no direction, so the rotation is left as it is.
  if (glm::length(d) < kEpsilon) return;
  setRotation(lookRotation(d, worldUp));
}

// With own stamp 5 and a parent's 9 this gives 9; changing either one next gives a number above 9,
// so the kept values no longer match.
unsigned long Transform::worldStamp() const {
  unsigned long s = stamp_;
  for (const Transform* t = parent_; t; t = t->parent_) s = std::max(s, t->stamp_);
  return s;
}

}  // namespace sh
