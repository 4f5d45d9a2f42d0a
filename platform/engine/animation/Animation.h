#pragma once
// Clip player: named clips with a length, wrap mode, layer and speed. Play and cross-fade stop
// (or fade out) the other clips of the same layer; a clip's time advances with scaled game time
// after the per-frame steps. Unknown clip names are ignored.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace sh {

// Default follows the player's own wrap mode.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

struct AnimationState {
  std::string name;
  float length = 1.0f;  // seconds at speed 1
  WrapMode wrapMode = WrapMode::Default;
  int layer = 0;
  float speed = 1.0f;
  float time = 0.0f;    // seconds into the clip
  float weight = 0.0f;  // blend weight the front end draws with, 0..1
  bool enabled = false; // playing
  // Called after the clip's time advanced, with the time; scene builders bind curves here.
  std::function<void(float)> onSample;

  float normalizedTime() const { return length > 0 ? time / length : 0.0f; }

 private:
  friend class Animation;
  float fadeRate = 0.0f;  // weight change per second; the clip stops when it fades to 0
  float fadeTarget = 1.0f;
};

class Animation : public Component {
 public:
  Animation() = default;
  Animation(const Animation&) = delete;  // its list points into its own store
  Animation& operator=(const Animation&) = delete;

  // Clip played by Play() and when the object becomes active (if playAutomatically).
  std::string clip;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::Default;

  // Adds (or replaces the length of) a clip; returns its state.
  AnimationState& AddClip(const std::string& name, float length, WrapMode wrap = WrapMode::Default);
  // The state of a clip, or nullptr for an unknown name.
  AnimationState* state(const std::string& name);
  const std::vector<AnimationState*>& states() const { return states_; }
  int clipCount() const { return static_cast<int>(states_.size()); }

  // Plays the default clip; false when there is none.
  bool Play();
  // Plays a clip at once and stops the others of its layer; a clip already playing goes on from
  // where it is. False for an unknown name.
  bool Play(const std::string& name);
  // Fades the clip in over fadeLength seconds while the others of its layer fade out.
  void CrossFade(const std::string& name, float fadeLength = 0.3f);
  // Stops every clip (and rewinds it), or one clip.
  void Stop();
  void Stop(const std::string& name);
  // Rewinds a clip without stopping it.
  void Rewind(const std::string& name);
  bool IsPlaying(const std::string& name) const;
  // True while any clip plays.
  bool isPlaying() const;

  // Advances the playing clips by dt seconds of game time (the animation service calls it).
  void advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationService;
  WrapMode effectiveWrap(const AnimationState& s) const;
  void prefetchClips() const;  // asks for the first and last clips' memory ahead of an advance
  // The clips side by side (the frame's advance reads them all), in a store that keeps them where
  // they are as clips are added; `states_` lists them in the order they were added.
  std::deque<AnimationState> store_;
  std::vector<AnimationState*> states_;
  bool advancing_ = false;  // in the service's list of players advanced every frame
};

// Advances every enabled clip player once per frame, after the per-frame steps.
class AnimationService : public EngineService {
 public:
  void frame(float dt) override;
  void objectDestroyed(GameObject& object) override;
  void add(Animation* a);
  void remove(Animation* a);

 private:
  std::vector<Animation*> players_;
  std::vector<Animation*> thisFrame_;  // this frame's players (a hook may change the list meanwhile)
};

}  // namespace sh
