/*
 * Plays named clips by moving each enabled clip's time and weight forward and passing the time to
 * its onSample hook. Play, CrossFade and Stop only set state; advance() does the moving, fading
 * and ending. OnEnable and OnDisable put the player in and out of the service's list. The
 * service's frame() walks a copy of that list and checks advancing_ before each player, so a hook
 * can switch players on or off during the pass.
 */
#include "platform/engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"

namespace sh {

AnimationState& Animation::AddClip(const std::string& name, float length, WrapMode wrap) {
  AnimationState* s = state(name);
  if (!s) {
    // states_ keeps this address, so clips may be appended to the store but not erased from its
    // middle.
    s = &store_.emplace_back();
    states_.push_back(s);
    s->name = name;
  }
  // NaN, infinite and negative lengths become 0, which advance() handles apart, so fmod never
  // divides by 0.
  s->length = std::isfinite(length) && length > 0 ? length : 0.0f;
  s->wrapMode = wrap;
  // The first clip added becomes the default unless a name was set before.
  if (clip.empty()) clip = name;
  return *s;
}

AnimationState* Animation::state(const std::string& name) {
  for (AnimationState* s : states_)
    if (s->name == name) return s;
  return nullptr;
}

bool Animation::Play() { return !clip.empty() && Play(clip); }

bool Animation::Play(const std::string& name) {
  AnimationState* target = state(name);
  if (!target) return false;
  for (auto& s : states_)
    if (s != target && s->layer == target->layer) {
      s->enabled = false;
      s->time = 0;
      s->weight = 0;
    }
  // The time is left alone, so a playing clip goes on, while a stopped one starts at 0 because
  // stopping rewinds it. Any fade under way is cancelled.
  target->enabled = true;
  target->weight = 1;
  target->fadeRate = 0;
  target->fadeTarget = 1;
  return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
  AnimationState* target = state(name);
  if (!target) return;
  // Written as a negation so that NaN also takes the immediate path, and the division below never
  // sees 0.
  if (!(fadeLength > 0)) {
    Play(name);
    return;
  }
  for (auto& s : states_) {
    if (s->layer != target->layer) continue;
    AnimationState& st = *s;
    if (&st == target) {
      // A clip that is still fading out keeps its time and weight and climbs back from there,
      // which avoids a jump.
      if (!st.enabled) {
        st.enabled = true;
        st.weight = 0;
        st.time = 0;
      }
      st.fadeTarget = 1;
      // The rate is for a full 0 to 1 change: a fadeLength of 0.5 gives 2 per second, so a clip at
      // weight 0.4 reaches 1 after 0.3 seconds.
      st.fadeRate = 1.0f / fadeLength;
    } else if (st.enabled) {
      st.fadeTarget = 0;
      st.fadeRate = 1.0f / fadeLength;
    }
  }
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    s->fadeRate = 0;
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = state(name)) {
    s->enabled = false;
    s->time = 0;
    s->weight = 0;
    s->fadeRate = 0;
  }
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = state(name)) s->time = 0;
}

bool Animation::IsPlaying(const std::string& name) const {
  for (auto& s : states_)
    if (s->name == name) return s->enabled;
  return false;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled; });
}

// The clip's own mode comes first, then the player's, then Once.
WrapMode Animation::effectiveWrap(const AnimationState& s) const {
  WrapMode w = s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode;
  return w == WrapMode::Default ? WrapMode::Once : w;
}

void Animation::advance(float dt) {
  // Hooks run inside this loop, so onSample must not add clips to the same player: growing the
  // deque invalidates the iterators.
  for (AnimationState& s : store_) {
    if (!s.enabled) continue;
    if (s.fadeRate > 0) {
      float step = s.fadeRate * dt;
      // Stopping exactly at the target is what lets the equality test below detect the end of the
      // fade.
      s.weight = s.fadeTarget > s.weight ? std::min(s.fadeTarget, s.weight + step) : std::max(s.fadeTarget, s.weight - step);
      if (s.weight == s.fadeTarget) s.fadeRate = 0;
      // A clip that has faded out stops here, without a last sample.
      if (s.fadeTarget == 0 && s.weight == 0) {
        s.enabled = false;
        s.time = 0;
        continue;
      }
    }
    s.time += dt * s.speed;
    bool ended = false;
    if (s.length <= 0) {
      s.time = 0;
      // A clip without length ends on its first advance if it plays once; in other modes it stays
      // enabled at time 0.
      ended = effectiveWrap(s) == WrapMode::Once;
    } else {
      switch (effectiveWrap(s)) {
        case WrapMode::Loop:
        case WrapMode::PingPong:  // time runs on; the front end mirrors every other cycle
          s.time = std::fmod(s.time, s.length);
          // fmod keeps the sign, so with a negative speed and length 2, a time of -0.5 becomes
          // 1.5.
          if (s.time < 0) s.time += s.length;
          break;
        // Holds at the end and stays enabled until something stops it.
        case WrapMode::ClampForever: s.time = std::clamp(s.time, 0.0f, s.length); break;
        default: ended = s.time >= s.length || s.time < 0; break;
      }
    }
    // Running past the end still samples the end itself: length 1 at time 1.02 passes 1. The reset
    // comes after the hook, so it overrides state the hook set on this ended clip.
    if (s.onSample) s.onSample(ended ? s.length : s.time);
    if (ended) {
      s.enabled = false;
      s.time = 0;
      s.weight = 0;
      s.fadeRate = 0;
    }
  }
}

void Animation::OnEnable() {
  if (auto* svc = Engine::get().service<AnimationService>()) svc->add(this);
  // Disabling leaves the clips' state alone, so a player that was playing resumes where it was
  // instead of starting its default clip.
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::OnDisable() {
  if (auto* svc = Engine::get().service<AnimationService>()) svc->remove(this);
}

void AnimationService::add(Animation* a) {
  // The flag mirrors membership in players_, so adding twice does not advance a player twice a
  // frame.
  if (a->advancing_) return;
  a->advancing_ = true;
  players_.push_back(a);
}

void AnimationService::remove(Animation* a) {
  if (!a->advancing_) return;
  a->advancing_ = false;
  std::erase(players_, a);
}

void AnimationService::objectDestroyed(GameObject& object) {
  std::erase_if(players_, [&](Animation* a) {
    if (&a->gameObject() != &object) return false;
    // Clearing the flag also makes a frame() pass under way skip this player in its copy.
    a->advancing_ = false;
    return true;
  });
}

void AnimationService::frame(float dt) {
  // While game time stands still, clips neither move nor call their hooks.
  if (dt <= 0) return;
  // A sampling hook may enable or disable players: the ones taken out meanwhile are skipped.
  // None is freed before the end of the frame.
  thisFrame_.assign(players_.begin(), players_.end());
  const size_t n = thisFrame_.size();
  for (size_t i = 0; i < n; ++i) {
    // Each player does little and lies elsewhere in memory: the next ones and their clips are
    // asked for ahead, so that the waits for them overlap instead of following one another.
    if (i + 2 < n) __builtin_prefetch(thisFrame_[i + 2]);
    if (i + 1 < n) thisFrame_[i + 1]->prefetchClips();
    Animation* a = thisFrame_[i];
    // A player first enabled during this pass is not in the copy and starts with the next frame.
    if (a->advancing_) a->advance(dt);
  }
}

void Animation::prefetchClips() const {
  // front() and back() need a nonempty store.
  if (store_.empty()) return;
  __builtin_prefetch(&store_.front().enabled);
  __builtin_prefetch(&store_.back().enabled);
}

// The comma expression makes the call part of an initializer, so the service is registered during
// static initialization.
static const bool registered = (Engine::registerService(30, [] { return std::make_unique<AnimationService>(); }), true);

SH_REFLECT(Animation) {
  cls.field("clip", &Animation::clip);
  cls.field("playAutomatically", &Animation::playAutomatically);
  // The cast picks one of the overloads, which the name alone cannot do.
  cls.method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
  cls.method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
  cls.method("isPlaying", &Animation::isPlaying);
}

}  // namespace sh
